/*
 * For each of six media libraries, compares the version reported at run time with the one in the
 * headers the program was built against. Only major versions are compared, and the first library
 * in the table whose major differs is the one named.
 */
#include "engine/media/MediaLibraries.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace engine {

std::string mediaLibraryMismatch()
{
    struct Library {
        const char* name;
        unsigned runtime;
        unsigned built;
    } libraries[] = {
        {"libavformat", avformat_version(), LIBAVFORMAT_VERSION_INT},
        {"libavcodec", avcodec_version(), LIBAVCODEC_VERSION_INT},
        {"libavfilter", avfilter_version(), LIBAVFILTER_VERSION_INT},
        {"libavutil", avutil_version(), LIBAVUTIL_VERSION_INT},
        {"libswscale", swscale_version(), LIBSWSCALE_VERSION_INT},
        {"libswresample", swresample_version(), LIBSWRESAMPLE_VERSION_INT},
    };
    for (const Library& library : libraries) {
        // Minor and micro parts are ignored, so 60.3 at run time with 60.1 at build time passes.
        if (AV_VERSION_MAJOR(library.runtime) != AV_VERSION_MAJOR(library.built))
            return std::string(library.name) + " " + std::to_string(AV_VERSION_MAJOR(library.runtime)) +
                   " is installed, but this program needs version " + std::to_string(AV_VERSION_MAJOR(library.built));
    }
    return {};
}

}  // namespace engine
