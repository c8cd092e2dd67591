/*
 * Drives an FFmpeg muxer that writes into the temporary file of an OutputClaim. The constructor
 * makes the format context, callers add and fill streams, open() opens the temporary file and
 * writes the header, write() rescales and interleaves each packet, and finish() writes the
 * trailer, closes the file and has the claim commit it. FFmpeg errors become a TranscodeError
 * naming path_ and a FailureKind.
 */
#include "engine/transcode/OutputFile.h"

#include "engine/transcode/TranscodeError.h"

#include <algorithm>
#include <filesystem>

namespace engine::transcoding {

OutputFile::OutputFile(OutputClaim& claim, const AVOutputFormat* format, TaskLog& log)
    : claim_(claim), path_(claim.target().path), log_(log)
{
    // With `format` given, the path only names the context here; open() points the context at the
    // temporary file.
    int err = avformat_alloc_output_context2(&context_, format, nullptr, path_.c_str());
    if (err < 0 || !context_)
        throw TranscodeError("Cannot write " + quotedPath(path_) + ": " + avErrorText(err),
                             {.kind = FailureKind::OutputWriteFailed, .file = path_, .systemError = systemErrorOf(err)});
    // The muxer's interleaving window, as the ffmpeg command line sets it.
    context_->max_delay = 700000;
}

OutputFile::~OutputFile()
{
    // pb is set only once open() succeeds and is cleared by finish(), so this closes just a file
    // left unfinished; the claim's owner removes it.
    if (context_->pb)
        avio_closep(&context_->pb);
    avformat_free_context(context_);
}

AVStream* OutputFile::addStream()
{
    AVStream* stream = avformat_new_stream(context_, nullptr);
    if (!stream)
        throw std::bad_alloc();
    return stream;
}

void OutputFile::open(const std::map<std::string, std::string>& options)
{
    // "file:" keeps a colon in a folder name from reading as a protocol.
    const std::string url = "file:" + claim_.target().temporary;
    av_freep(&context_->url);
    context_->url = av_strdup(url.c_str());
    int err = avio_open(&context_->pb, url.c_str(), AVIO_FLAG_WRITE);
    if (err < 0)
        fail("Cannot create the output file", err, FailureKind::OutputCreateFailed);
    Dictionary dictionary;
    for (const auto& [key, value] : options)
        dictionary.set(key.c_str(), value);
    // Cleared first so that the FFmpeg detail fail() adds comes from the header write, not from an
    // earlier message.
    log_.clearFfmpegError();
    err = avformat_write_header(context_, dictionary.get());
    if (err < 0)
        fail("Cannot write the header of", err);
    if (const char* unused = dictionary.firstUnused())
        log_.warning("The container " + std::string(context_->oformat->name) + " has no option '" + unused + "'");
}

void OutputFile::write(AVPacket* packet, int index, AVRational timeBase)
{
    AVStream* stream = context_->streams[index];
    packet->stream_index = index;
    // The muxer may change each stream's time base in avformat_write_header, so packets are
    // rescaled from `timeBase` here, before the DTS check, which works in the stream's units.
    av_packet_rescale_ts(packet, timeBase, stream->time_base);
    keepDtsIncreasing(packet, index);
    int err = av_interleaved_write_frame(context_, packet);
    if (err < 0)
        fail("Cannot write", err);
    // A buffered write can fail without the call returning an error, so the I/O context's error is
    // checked too.
    if (context_->pb->error < 0)
        fail("Cannot write", context_->pb->error);
}

void OutputFile::keepDtsIncreasing(AVPacket* packet, int index)
{
    // Sources joined from pieces (concatenated transport streams) can step
    // back in time; the muxer would refuse such a packet. Like the ffmpeg
    // command line, move it just after the previous one.
    if (lastDts_.size() <= size_t(index))
        lastDts_.resize(size_t(index) + 1, AV_NOPTS_VALUE);
    int64_t& last = lastDts_[size_t(index)];
    if (packet->dts != AV_NOPTS_VALUE && last != AV_NOPTS_VALUE) {
        // Strict formats need each DTS above the last, others only not below it: with last at 1000
        // in a strict format, a packet at DTS 990 and PTS 995 moves to DTS 1001 and PTS 1001.
        int64_t least = last + !(context_->oformat->flags & AVFMT_TS_NONSTRICT);
        if (packet->dts < least) {
            if (!warnedDts_) {
                warnedDts_ = true;
                log_.warning("Timestamps of " + quotedPath(path_) + " went back in time (stream " + std::to_string(index) +
                             "); they are moved forward");
            }
            // PTS is raised only when it was not already below DTS; a PTS before its DTS is left
            // as it was.
            if (packet->pts != AV_NOPTS_VALUE && packet->pts >= packet->dts)
                packet->pts = std::max(packet->pts, least);
            packet->dts = least;
        }
    }
    if (packet->dts != AV_NOPTS_VALUE)
        last = packet->dts;
}

void OutputFile::finish()
{
    log_.clearFfmpegError();
    int err = av_write_trailer(context_);
    if (err < 0)
        fail("Cannot finish", err);
    avio_flush(context_->pb);
    if (context_->pb->error < 0)
        fail("Cannot write", context_->pb->error);
    // The size is taken before closing, for when the committed file cannot be measured on disk.
    int64_t size = avio_size(context_->pb);
    err = avio_closep(&context_->pb);
    if (err < 0)
        fail("Cannot write", err);
    // commit() may move the file to a numbered name when the claimed placeholder is no longer in
    // place, so path_ takes the name it returns.
    Result<std::string> committed = claim_.commit();
    if (!committed)
        throw TranscodeError(committed.failure());
    path_ = *committed;
    std::error_code unknown;
    auto onDisk = std::filesystem::file_size(path_, unknown);
    finalSize_ = unknown ? size : static_cast<int64_t>(onDisk);
}

int64_t OutputFile::bytesWritten() const
{
    return context_->pb ? avio_tell(context_->pb) : 0;
}

void OutputFile::fail(const std::string& what, int err, FailureKind kind)
{
    throw TranscodeError(withFfmpegDetail(what + " " + quotedPath(path_) + ": " + avErrorText(err), log_),
                         {.kind = kind, .file = path_, .systemError = systemErrorOf(err)});
}

}  // namespace engine::transcoding
