/*
 * Maps an FFmpeg level by thresholds: a level between two constants takes the next higher one, so
 * 20 gives 4. Anything above verbose gives 7.
 */
#include "engine/media/FfmpegLogLevel.h"

extern "C" {
#include <libavutil/log.h>
}

namespace engine {

int logLevelFromAv(int avLevel)
{
    if (avLevel <= AV_LOG_QUIET)
        return 0;
    if (avLevel <= AV_LOG_PANIC)
        return 1;
    if (avLevel <= AV_LOG_FATAL)
        return 2;
    if (avLevel <= AV_LOG_ERROR)
        return 3;
    if (avLevel <= AV_LOG_WARNING)
        return 4;
    if (avLevel <= AV_LOG_INFO)
        return 5;
    if (avLevel <= AV_LOG_VERBOSE)
        return 6;
    return 7;
}

}  // namespace engine
