#pragma once
// The muxer of a task, writing into the temporary file of the task's
// output claim. finish() writes the trailer and has the claim move the file
// into place; an output file that is destroyed unfinished only closes it:
// the claim's owner removes it, so a stopped or failed task leaves nothing
// under the output name and never touches a file that was there.

#include "engine/media/FfmpegPtr.h"
#include "engine/convert/OutputClaim.h"
#include "engine/transcode/TaskLog.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine::transcoding {

class OutputFile {
public:
    OutputFile(OutputClaim& claim, const AVOutputFormat* format, TaskLog& log);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    const std::string& path() const { return path_; }
    const AVOutputFormat* format() const { return context_->oformat; }
    bool needsGlobalHeaders() const { return context_->oformat->flags & AVFMT_GLOBALHEADER; }

    // A new stream; its parameters are filled in by the caller.
    AVStream* addStream();

    // Opens the temporary file and writes the header, with the muxer's
    // options (packet size, mux rate, ...).
    void open(const std::map<std::string, std::string>& options);

    // Writes an encoded packet of stream `index`, whose timestamps are in
    // `timeBase`. The packet is consumed.
    void write(AVPacket* packet, int index, AVRational timeBase);

    // Trailer, close, move into place; the path the output got (see
    // OutputClaim::commit) and its size.
    void finish();
    const std::string& finalPath() const { return path_; }
    int64_t finalSize() const { return finalSize_; }

    int64_t bytesWritten() const;

private:
    void fail(const std::string& what, int err, FailureKind kind = FailureKind::OutputWriteFailed);
    void keepDtsIncreasing(AVPacket* packet, int index);

    OutputClaim& claim_;
    std::string path_;
    TaskLog& log_;
    AVFormatContext* context_ = nullptr;
    std::vector<int64_t> lastDts_;  // per stream, in its time base
    bool warnedDts_ = false;
    int64_t finalSize_ = 0;
};

}  // namespace engine::transcoding
