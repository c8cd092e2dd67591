#include "engine/transcode/InputFile.h"

#include "engine/media/MediaInput.h"
#include "engine/transcode/TranscodeError.h"

#include <algorithm>
#include <cstdlib>

namespace engine::transcoding {

namespace {

// A source whose streams end this much short of its stated duration is
// incomplete. The margin covers the rounding of containers, the last
// frame's length, a stream a few frames shorter than the others and the
// encoder delay a header counts in; it is a fixed time, not a share of the
// length, so that a long file missing seconds is not passed as complete.
constexpr int64_t shortfallToleranceUs = 1000000;

// The ffmpeg command line's limits for a jump in the timestamps in formats
// whose timestamps may restart (anywhere else: impossibleJumpUs): ahead,
// and back behind where the stream already is.
constexpr int64_t restartJumpUs = 10 * int64_t(AV_TIME_BASE);
constexpr int64_t restartBackUs = int64_t(AV_TIME_BASE) / 10;

// A stated length more than this many times what the file holds is not
// believed: a file cut to a hundredth of its size is all but empty, while a
// header's lie (ten hours for two seconds) is thousands of times more.
constexpr int64_t overstatementFactor = 100;

int bestStream(AVFormatContext* context, AVMediaType type)
{
    int index = av_find_best_stream(context, type, -1, -1, nullptr, 0);
    if (index < 0)
        return -1;
    // A cover picture is not a video to convert.
    if (context->streams[index]->disposition & AV_DISPOSITION_ATTACHED_PIC) {
        for (unsigned i = 0; i < context->nb_streams; ++i) {
            AVStream* stream = context->streams[i];
            if (stream->codecpar->codec_type == type && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
                return int(i);
        }
        return -1;
    }
    return index;
}

}  // namespace

Decoder::Decoder(AVStream* stream, const std::string& fileName, int threads, TaskLog& log)
    : stream_(stream), fileName_(fileName), log_(log)
{
    const char* kind = stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO ? "video" : "audio";
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        throw TranscodeError(
            "Cannot decode the " + std::string(kind) + " of " + quotedPath(fileName) + ": no decoder for " +
                avcodec_get_name(stream->codecpar->codec_id),
            {.kind = FailureKind::DecoderMissing, .file = fileName, .detail = avcodec_get_name(stream->codecpar->codec_id)});
    context_.reset(avcodec_alloc_context3(codec));
    if (!context_)
        throw std::bad_alloc();
    int err = avcodec_parameters_to_context(context_.get(), stream->codecpar);
    if (err < 0)
        throw TranscodeError(
            "Cannot decode the " + std::string(kind) + " of " + quotedPath(fileName) + ": " + avErrorText(err),
            {.kind = FailureKind::DecodeFailed, .file = fileName, .detail = avcodec_get_name(stream->codecpar->codec_id)});
    context_->pkt_timebase = stream->time_base;
    context_->thread_count = threads;  // 0: as many as the machine has, like the ffmpeg command line
    if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
        context_->framerate = frameRate();
    log_.clearFfmpegError();
    err = avcodec_open2(context_.get(), codec, nullptr);
    if (err < 0)
        throw TranscodeError(withFfmpegDetail("Cannot open the " + std::string(kind) + " decoder " + codec->name + " for " +
                                                  quotedPath(fileName) + ": " + avErrorText(err),
                                              log_),
                             {.kind = FailureKind::DecodeFailed, .file = fileName, .detail = codec->name});
}

AVRational Decoder::videoTimeBase() const
{
    AVRational base = stream_->time_base;
    if (base.num <= 0 || base.den <= 0 || av_cmp_q(base, av_make_q(1, 1000)) > 0)
        return AV_TIME_BASE_Q;
    return base;
}

AVRational Decoder::frameRate() const
{
    AVRational rate = stream_->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0 || av_q2d(rate) > 1000)
        rate = stream_->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        return av_make_q(0, 1);
    return rate;
}

void Decoder::send(const AVPacket* packet)
{
    if (packet) {
        ++packets_;
        int64_t at = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        if (at != AV_NOPTS_VALUE)
            lastPacketUs_ = av_rescale_q(at, stream_->time_base, AV_TIME_BASE_Q);
    }
    log_.clearFfmpegError();
    int err = avcodec_send_packet(context_.get(), packet);
    if (err < 0 && err != AVERROR_EOF && packet)
        noteFailure(err);
}

void Decoder::noteFailure(int err)
{
    ++failedPackets_;
    std::string reason = "at " + timeText(lastPacketUs_) + ": " + withFfmpegDetail(avErrorText(err), log_);
    if (firstFailure_.empty())
        firstFailure_ = reason;
    log_.warning("Error while decoding " + quotedPath(fileName_) + " " + reason);
}

bool Decoder::receive(AVFrame* frame)
{
    int err = avcodec_receive_frame(context_.get(), frame);
    if (err == 0) {
        ++frames_;
        return true;
    }
    if (err != AVERROR(EAGAIN) && err != AVERROR_EOF)
        noteFailure(err);
    return false;
}

void Decoder::checkHealth() const
{
    const char* kind = stream_->codecpar->codec_type == AVMEDIA_TYPE_VIDEO ? "video" : "audio";
    // As the ffmpeg command line judges: a stream is lost when nothing of
    // it decoded, or when more than two thirds of it failed.
    if (packets_ > 0 && (frames_ == 0 || failedPackets_ * 3 > packets_ * 2))
        throw TranscodeError(
            "Cannot decode the " + std::string(kind) + " of " + quotedPath(fileName_) + " " +
                (firstFailure_.empty() ? std::string(": no frame could be decoded") : firstFailure_),
            {.kind = FailureKind::DecodeFailed, .file = fileName_, .detail = avcodec_get_name(stream_->codecpar->codec_id)});
}

InputFile::InputFile(const TInputOptions& options, bool wantVideo, int decoderThreads, TaskLog& log)
    : fileName_(options.FileName), log_(log)
{
    log_.clearFfmpegError();
    Result<InputContextPtr> input = openMediaInput(fileName_, options.FileFormat);
    if (!input)
        throw TranscodeError(withFfmpegDetail(input.error(), log_), input.failure().facts);
    context_ = std::move(*input);
    AVFormatContext* raw = context_.get();

    int videoIndex = wantVideo ? bestStream(raw, AVMEDIA_TYPE_VIDEO) : -1;
    int audioIndex = bestStream(raw, AVMEDIA_TYPE_AUDIO);
    nothingToConvert_ = "The source " + quotedPath(fileName_) + " has no " + (wantVideo ? "video or audio" : "audio") +
                        " to convert";
    if (videoIndex < 0 && audioIndex < 0)
        throw TranscodeError(nothingToConvert_, {FailureKind::SourceNoStreams, fileName_});
    for (unsigned i = 0; i < raw->nb_streams; ++i)
        if (int(i) != videoIndex && int(i) != audioIndex)
            raw->streams[i]->discard = AVDISCARD_ALL;
    if (videoIndex >= 0)
        video_.emplace(raw->streams[videoIndex], fileName_, decoderThreads, log_);
    if (audioIndex >= 0)
        audio_.emplace(raw->streams[audioIndex], fileName_, decoderThreads, log_);

    startUs_ = raw->start_time != AV_NOPTS_VALUE ? raw->start_time : 0;
    offsetUs_ = -startUs_;
    nextDtsUs_.assign(raw->nb_streams, AV_NOPTS_VALUE);
    lastDtsUs_.assign(raw->nb_streams, AV_NOPTS_VALUE);
    durationUs_ = raw->duration > 0 ? raw->duration : 0;
    progressTotalUs_ = durationUs_;
    sizeBytes_ = raw->pb ? std::max<int64_t>(avio_size(raw->pb), 0) : 0;
    if (audio_)
        soundReachedUs_ = 0;
}

bool InputFile::read(AVPacket* packet)
{
    auto readFacts = [this](int code) {
        return TaskFailure{.kind = FailureKind::SourceReadError,
                           .file = fileName_,
                           .atUs = positionUs_,
                           .systemError = systemErrorOf(code)};
    };
    for (;;) {
        log_.clearFfmpegError();
        int err = av_read_frame(context_.get(), packet);
        AVIOContext* io = context_->pb;
        if (err == AVERROR_EOF || (err < 0 && io && avio_feof(io) && !io->error)) {
            if (io && io->error < 0 && io->error != AVERROR_EOF)
                throw TranscodeError("Cannot read the source " + quotedPath(fileName_) + " at " + timeText(positionUs_) +
                                         ": " + avErrorText(io->error),
                                     readFacts(io->error));
            // Streams without a single packet (a WAV file of no samples) are
            // as empty as a file without streams.
            if (packetsRead_ == 0)
                throw TranscodeError(nothingToConvert_, {FailureKind::SourceNoStreams, fileName_});
            noteEnd();
            return false;
        }
        if (err < 0)
            throw TranscodeError(withFfmpegDetail("Cannot read the source " + quotedPath(fileName_) + " at " +
                                                      timeText(positionUs_) + ": " + avErrorText(err),
                                                  log_),
                                 readFacts(err));
        // A packet the file ends inside is read short and marked so.
        lastPacketCut_ = (packet->flags & AV_PKT_FLAG_CORRUPT) != 0;
        bool used = (video_ && packet->stream_index == video_->stream()->index) ||
                    (audio_ && packet->stream_index == audio_->stream()->index);
        if (!used) {
            av_packet_unref(packet);
            continue;
        }
        const AVStream* stream = context_->streams[packet->stream_index];
        if (int64_t at = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts; at != AV_NOPTS_VALUE)
            rawPositionUs_ = std::max(
                rawPositionUs_,
                av_rescale_q(at + std::max<int64_t>(packet->duration, 0), stream->time_base, AV_TIME_BASE_Q) - startUs_);
        mendTimestamps(packet, stream);
        notePosition(packet, stream);
        ++packetsRead_;
        return true;
    }
}

void InputFile::notePosition(const AVPacket* packet, const AVStream* stream)
{
    int64_t at = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    if (at == AV_NOPTS_VALUE)
        return;
    const int64_t endUs = av_rescale_q(at + std::max<int64_t>(packet->duration, 0), stream->time_base, AV_TIME_BASE_Q);
    positionUs_ = std::max(positionUs_, endUs);
    if (audio_ && stream == audio_->stream())
        soundReachedUs_.store(std::max(soundReachedUs_.load(std::memory_order_relaxed), endUs), std::memory_order_relaxed);
    // A stated length the file's size cannot hold at the bit rate read so
    // far does not hold progress at 0 %: the size's length stands in.
    const int64_t bytesRead = context_->pb ? avio_tell(context_->pb) : 0;
    if (durationUs_ > 0 && sizeBytes_ > 0 && bytesRead > 0 && positionUs_ > 0) {
        const int64_t holds = av_rescale(positionUs_, sizeBytes_, bytesRead);
        progressTotalUs_.store(durationUs_ > overstatementFactor * holds ? holds : durationUs_, std::memory_order_relaxed);
    }
}

void InputFile::mendTimestamps(AVPacket* packet, const AVStream* stream)
{
    const AVRational base = stream->time_base;
    const int64_t offset = av_rescale_q(offsetUs_, AV_TIME_BASE_Q, base);
    if (packet->pts != AV_NOPTS_VALUE)
        packet->pts += offset;
    if (packet->dts != AV_NOPTS_VALUE)
        packet->dts += offset;

    int64_t& nextUs = nextDtsUs_[size_t(packet->stream_index)];
    if (packet->dts != AV_NOPTS_VALUE && nextUs != AV_NOPTS_VALUE) {
        int64_t jump = av_rescale_q(packet->dts, base, AV_TIME_BASE_Q) - nextUs;
        bool mended = false;
        const int64_t lastUs = lastDtsUs_[size_t(packet->stream_index)];
        if (context_->iformat->flags & AVFMT_TS_DISCONT) {
            const bool behind = lastUs != AV_NOPTS_VALUE &&
                                av_rescale_q(packet->dts, base, AV_TIME_BASE_Q) + restartBackUs < lastUs;
            if (std::abs(jump) > restartJumpUs || behind) {
                // The timestamps restarted: the rest of the file follows on.
                offsetUs_ -= jump;
                const int64_t shift = av_rescale_q(jump, AV_TIME_BASE_Q, base);
                packet->dts -= shift;
                if (packet->pts != AV_NOPTS_VALUE)
                    packet->pts -= shift;
                mended = true;
            }
        } else {
            if (std::abs(jump) > impossibleJumpUs) {
                packet->dts = av_rescale_q(nextUs, AV_TIME_BASE_Q, base);
                mended = true;
            }
            const int64_t ptsJump = packet->pts != AV_NOPTS_VALUE ? av_rescale_q(packet->pts, base, AV_TIME_BASE_Q) - nextUs
                                                                  : 0;
            if (std::abs(ptsJump) > impossibleJumpUs) {
                packet->pts = AV_NOPTS_VALUE;  // the decoder goes by the mended decoding time
                jump = mended ? jump : ptsJump;
                mended = true;
            }
        }
        if (mended && mendedPackets_++ == 0)
            log_.warning("The timestamps of " + quotedPath(fileName_) + " jump by " + std::to_string(jump / AV_TIME_BASE) +
                         " s at " + timeText(nextUs) + "; the jump is left out");
    }
    if (packet->dts != AV_NOPTS_VALUE) {
        lastDtsUs_[size_t(packet->stream_index)] = av_rescale_q(packet->dts, base, AV_TIME_BASE_Q);
        int64_t length = packet->duration > 0 ? av_rescale_q(packet->duration, base, AV_TIME_BASE_Q) : 0;
        if (length == 0 && video_ && stream == video_->stream() && video_->frameRate().num > 0)
            length = av_rescale_q(1, av_inv_q(video_->frameRate()), AV_TIME_BASE_Q);
        nextUs = av_rescale_q(packet->dts, base, AV_TIME_BASE_Q) + length;
    }
}

int64_t InputFile::statedDurationUs() const
{
    return context_->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE ? 0 : durationUs_;
}

void InputFile::noteEnd()
{
    const int64_t stated = statedDurationUs();
    if (log_.ffmpegSawPrematureEnd() || lastPacketCut_) {
        shortfall_ = Shortfall{positionUs_, std::max(stated, int64_t(0)),
                               "The source " + quotedPath(fileName_) + " ended prematurely at " + timeText(positionUs_) +
                                   (stated > 0 ? " of " + timeText(stated) : std::string()) +
                                   ": the file is truncated or damaged"};
        return;
    }
    if (stated <= 0)
        return;
    // Where the streams being converted should end: their own durations
    // where the container states them (a longer subtitle or data stream
    // does not count), else the file's.
    int64_t expected = 0;
    for (const Decoder* decoder : {video_ ? &*video_ : nullptr, audio_ ? &*audio_ : nullptr}) {
        if (!decoder)
            continue;
        const AVStream* stream = decoder->stream();
        if (stream->duration > 0) {
            int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
            expected = std::max(expected,
                                av_rescale_q(start + stream->duration, stream->time_base, AV_TIME_BASE_Q) - startUs_);
        } else {
            expected = std::max(expected, durationUs_);
        }
    }
    expected = std::min(expected, durationUs_);
    // The stated length counts the timestamps as they are in the file,
    // before jumps were mended.
    if (std::max(positionUs_, rawPositionUs_) + shortfallToleranceUs >= expected)
        return;
    if (expected > overstatementFactor * positionUs_) {
        log_.warning("The source " + quotedPath(fileName_) + " states a length of " + timeText(expected) + " but holds " +
                     timeText(positionUs_) + ": its header overstates the length");
        return;
    }
    shortfall_ = Shortfall{positionUs_, expected,
                           "The source " + quotedPath(fileName_) + " ends at " + timeText(positionUs_) + " of " +
                               timeText(expected) + ": the file is truncated or damaged"};
}

}  // namespace engine::transcoding
