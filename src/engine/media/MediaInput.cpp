#include "engine/media/MediaInput.h"

#include "engine/base/QuotedPath.h"

namespace engine {

Result<InputContextPtr> openMediaInput(const std::string& path, const std::string& formatName)
{
    const AVInputFormat* forced = nullptr;
    if (!formatName.empty()) {
        forced = av_find_input_format(formatName.c_str());
        if (!forced)
            return Failure{"Cannot open " + quotedPath(path) + ": unknown input format '" + formatName + "'"};
    }
    AVFormatContext* raw = nullptr;
    int result = avformat_open_input(&raw, path.c_str(), forced, nullptr);
    if (result < 0)
        return Failure{"Cannot open " + quotedPath(path) + ": " + avErrorText(result)};
    InputContextPtr context(raw);
    result = avformat_find_stream_info(context.get(), nullptr);
    if (result < 0)
        return Failure{"Cannot read the streams of " + quotedPath(path) + ": " + avErrorText(result)};
    return context;
}

}  // namespace engine
