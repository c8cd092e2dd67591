/*
 * Opens a file's demuxer, optionally forced by name, and reads its stream facts. Every failure
 * carries a message, the errno value behind it and a TaskFailure naming the file as missing,
 * unreadable or not media.
 */
#include "engine/media/MediaInput.h"

#include "engine/base/QuotedPath.h"

#include <cerrno>

namespace engine {

namespace {

// A file the libraries cannot open: gone, not to be read, or not media.
TaskFailure openFacts(const std::string& path, int code)
{
    const int systemError = systemErrorOf(code);
    // ENOENT means missing and any other errno means unreadable. FFmpeg's own codes, for which
    // systemErrorOf gives 0, mean not media.
    if (systemError == ENOENT)
        return {FailureKind::SourceMissing, path};
    if (systemError != 0)
        return {.kind = FailureKind::SourceUnreadable, .file = path, .systemError = systemError};
    return {FailureKind::SourceNotMedia, path};
}

}  // namespace

Result<InputContextPtr> openMediaInput(const std::string& path, const std::string& formatName)
{
    const AVInputFormat* forced = nullptr;
    if (!formatName.empty()) {
        forced = av_find_input_format(formatName.c_str());
        // An unknown format name fails before the file is touched, with no errno.
        if (!forced)
            return Failure{"Cannot open " + quotedPath(path) + ": unknown input format '" + formatName + "'",
                           0,
                           {FailureKind::SourceNotMedia, path}};
    }
    AVFormatContext* raw = nullptr;
    int result = avformat_open_input(&raw, path.c_str(), forced, nullptr);
    if (result < 0)
        return Failure{"Cannot open " + quotedPath(path) + ": " + avErrorText(result), systemErrorOf(result),
                       openFacts(path, result)};
    // Owned only after success: on failure, avformat_open_input frees what it allocated and leaves
    // raw null.
    InputContextPtr context(raw);
    result = avformat_find_stream_info(context.get(), nullptr);
    if (result < 0)
        return Failure{"Cannot read the streams of " + quotedPath(path) + ": " + avErrorText(result), systemErrorOf(result),
                       openFacts(path, result)};
    return context;
}

}  // namespace engine
