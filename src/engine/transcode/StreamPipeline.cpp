#include "engine/transcode/StreamPipeline.h"

#include "engine/base/QuotedPath.h"

#include <algorithm>

extern "C" {
#include <libavutil/avutil.h>
}

namespace engine::transcoding {

namespace {

// Room between the stages: enough that a stage rarely waits for a
// neighbour that is merely uneven, few enough that a task holds only a
// handful of pictures (the ffmpeg command line's later threaded versions
// keep eight packets or frames between their threads).
constexpr size_t packetsAhead = 8;
constexpr size_t framesAhead = 4;

// One picture's time in `base`: the stream's, unless that is itself a gap
// (a frame rate of less than one a second); a 25th of a second then.
int64_t pictureStep(const Decoder& decoder)
{
    const AVRational rate = decoder.frameRate();
    const AVRational base = decoder.videoTimeBase();
    if (rate.num > 0 && av_cmp_q(rate, av_make_q(1, 1)) >= 0)
        return std::max<int64_t>(av_rescale_q(1, av_inv_q(rate), base), 1);
    return std::max<int64_t>(av_rescale_q(1, av_make_q(1, 25), base), 1);
}

}  // namespace

StreamPipeline::StreamPipeline(Decoder& decoder, StreamFilters filters, std::unique_ptr<StreamEncoder> encoder,
                               int outputIndex, PacketSink& muxed, TranscodeObserver* preview, PictureGaps* gaps,
                               bool threaded)
    : decoder_(decoder),
      filter_(std::move(filters.first)),
      rebuildFilter_(std::move(filters.rebuild)),
      regroup_(std::move(filters.regroup)),
      encoder_(std::move(encoder)),
      outputIndex_(outputIndex),
      muxed_(muxed),
      preview_(preview),
      gaps_(gaps),
      isVideo_(decoder.context()->codec_type == AVMEDIA_TYPE_VIDEO),
      onDemuxerThread_(!isVideo_ || !threaded),
      packets_(packetsAhead),
      decoded_(framesAhead),
      filtered_(framesAhead)
{
    const AVCodecContext* context = decoder.context();
    filterWidth_ = context->width;
    filterHeight_ = context->height;
    filterFormat_ = isVideo_ ? int(context->pix_fmt) : int(context->sample_fmt);
    filterSampleRate_ = context->sample_rate;
    if (isVideo_)
        pictureStep_ = pictureStep(decoder);
    else
        av_channel_layout_copy(&filterLayout_, &context->ch_layout);
}

StreamPipeline::~StreamPipeline()
{
    av_channel_layout_uninit(&filterLayout_);
}

void StreamPipeline::start(StageGroup& stages)
{
    if (onDemuxerThread_)
        return;
    stages.watch(packets_);
    stages.watch(decoded_);
    stages.watch(filtered_);
    stages.start([this] { decodeStage(); });
    stages.start([this] { filterStage(); });
    stages.start([this] { encodeStage(); });
}

void StreamPipeline::take(PacketPtr packet)
{
    if (onDemuxerThread_)
        decode(std::move(packet));
    else
        packets_.push(std::move(packet));
}

void StreamPipeline::endOfInput()
{
    if (!onDemuxerThread_) {
        packets_.close();
        return;
    }
    drainDecoder();
    drainFilter();
    drainEncoder();
}

void StreamPipeline::decodeStage()
{
    while (std::optional<PacketPtr> packet = packets_.pop())
        decode(std::move(*packet));
    drainDecoder();
    decoded_.close();
}

void StreamPipeline::decode(PacketPtr packet)
{
    decoder_.send(packet.get());
    packet.reset();
    receiveDecoded();
}

void StreamPipeline::drainDecoder()
{
    decoder_.send(nullptr);
    receiveDecoded();
    // The last picture lasts its length only where a gap of that length
    // might be filled; the sound has all been read by now.
    if (isVideo_ && lastPicture_ != AV_NOPTS_VALUE && !mayFillUntil(inputEnd_))
        inputEnd_ = lastPicture_ + pictureStep_;
    if (gaps_)
        gaps_->sumUp();
}

void StreamPipeline::receiveDecoded()
{
    FramePtr frame = allocFrame();
    while (decoder_.receive(frame.get())) {
        frame->pts = frame->best_effort_timestamp;
        if (frame->pts != AV_NOPTS_VALUE) {
            if (isVideo_)
                timeVideoFrame(*frame);
            else
                timeAudioFrame(*frame);
        }
        if (isVideo_ && preview_)
            preview_->videoFrame(frame.get());
        if (onDemuxerThread_) {
            filter(*frame);  // the filters take the picture; the frame is used again
        } else {
            decoded_.push(std::move(frame));
            frame = allocFrame();
        }
    }
}

void StreamPipeline::timeVideoFrame(AVFrame& frame)
{
    const AVRational streamBase = decoder_.stream()->time_base;
    const AVRational base = decoder_.videoTimeBase();
    int64_t length = frame.pkt_duration;
    if (length <= 0 && decoder_.frameRate().num > 0)
        length = av_rescale_q(1, av_inv_q(decoder_.frameRate()), streamBase);
    length = std::max<int64_t>(length, 0);
    // The last frame's length is filled with repeats of it at the end; a
    // length no frame can have is left out, as the ffmpeg command line
    // skips a frame it would repeat without end.
    overlongUs_ = av_rescale_q(length, streamBase, AV_TIME_BASE_Q);
    if (overlongUs_ > impossibleJumpUs)
        length = 0;
    else
        overlongUs_ = 0;
    frame.pts = av_rescale_q(frame.pts, streamBase, base) - movedBack_;
    length = av_rescale_q(length, streamBase, base);

    // A picture after a gap that may not be filled follows the last one.
    if (lastPicture_ != AV_NOPTS_VALUE && !mayFillUntil(frame.pts)) {
        movedBack_ += frame.pts - (lastPicture_ + pictureStep_);
        frame.pts = lastPicture_ + pictureStep_;
    }
    lastPicture_ = frame.pts;
    inputEnd_ = frame.pts + length;
}

bool StreamPipeline::mayFillUntil(int64_t end)
{
    const AVRational base = decoder_.videoTimeBase();
    const int64_t from = lastPicture_ + pictureStep_;
    return !gaps_ || end <= from ||
           gaps_->mayFill(av_rescale_q(from, base, AV_TIME_BASE_Q), av_rescale_q(end, base, AV_TIME_BASE_Q));
}

void StreamPipeline::timeAudioFrame(AVFrame& frame)
{
    // The audio filters count time in samples.
    const AVRational base = av_make_q(1, frame.sample_rate);
    frame.pts = av_rescale_q(frame.pts, decoder_.stream()->time_base, base);
    inputEnd_ = frame.pts + frame.nb_samples;
}

void StreamPipeline::filterStage()
{
    while (std::optional<FramePtr> frame = decoded_.pop())
        filter(**frame);
    drainFilter();
    filtered_.close();
}

void StreamPipeline::drainFilter()
{
    // The decoder has sent its last frame: inputEnd_ is final.
    if (overlongUs_ > 0)
        decoder_.log().warning("The last frame of " + quotedPath(decoder_.fileName()) + " is said to last " +
                               std::to_string(overlongUs_ / AV_TIME_BASE) + " s; it is left out");
    filter_.close(inputEnd_);
    pullFiltered();
    if (regroup_) {
        regroup_->close(AV_NOPTS_VALUE);
        pullFiltered();
    }
}

bool StreamPipeline::changesFilter(const AVFrame& frame) const
{
    if (isVideo_)
        return frame.width != filterWidth_ || frame.height != filterHeight_ || frame.format != filterFormat_;
    return frame.sample_rate != filterSampleRate_ || frame.format != filterFormat_ ||
           av_channel_layout_compare(&frame.ch_layout, &filterLayout_) != 0;
}

void StreamPipeline::filter(AVFrame& frame)
{
    if (rebuildFilter_ && changesFilter(frame)) {
        // The source changed its picture or its sound mid-stream: drain the
        // old graph and go on with one made for the new frames and the same
        // output. The old frames last until the new ones begin.
        const AVRational frameBase = isVideo_ ? decoder_.videoTimeBase() : av_make_q(1, frame.sample_rate);
        filter_.close(frame.pts != AV_NOPTS_VALUE ? av_rescale_q(frame.pts, frameBase, filter_.inputTimeBase())
                                                  : AV_NOPTS_VALUE);
        pullFiltered();
        filter_ = rebuildFilter_(frame);
        filterWidth_ = frame.width;
        filterHeight_ = frame.height;
        filterFormat_ = frame.format;
        filterSampleRate_ = frame.sample_rate;
        av_channel_layout_uninit(&filterLayout_);
        av_channel_layout_copy(&filterLayout_, &frame.ch_layout);
    }
    filter_.push(&frame);
    pullFiltered();
}

void StreamPipeline::pullFiltered()
{
    // The graphs take a pushed frame's pictures and encode() lets go of
    // them, so one frame serves every pull on the demuxer's thread.
    FramePtr frame = allocFrame();
    while (filter_.pull(frame.get())) {
        if (regroup_)
            regroup_->push(frame.get());
        else
            passOn(frame, filter_.timeBase());
    }
    if (regroup_)
        while (regroup_->pull(frame.get()))
            passOn(frame, regroup_->timeBase());
}

void StreamPipeline::passOn(FramePtr& frame, AVRational timeBase)
{
    if (frame->pts != AV_NOPTS_VALUE)
        frame->pts = av_rescale_q(frame->pts, timeBase, encoder_->timeBase());
    if (isVideo_)
        frame->pict_type = AV_PICTURE_TYPE_NONE;  // the encoder chooses its own frame types
    if (onDemuxerThread_) {
        encode(*frame);
    } else {
        filtered_.push(std::move(frame));
        frame = allocFrame();
    }
}

void StreamPipeline::encodeStage()
{
    while (std::optional<FramePtr> frame = filtered_.pop())
        encode(**frame);
    drainEncoder();
}

void StreamPipeline::encode(AVFrame& frame)
{
    encoder_->send(&frame);
    av_frame_unref(&frame);  // its pictures go back to the filters' pool before the encoder's packets are written
    writeEncoded();
}

void StreamPipeline::drainEncoder()
{
    encoder_->send(nullptr);
    writeEncoded();
    muxed_.close();
}

void StreamPipeline::writeEncoded()
{
    for (PacketPtr packet = allocPacket(); encoder_->receive(packet.get()); packet = allocPacket())
        muxed_.put({std::move(packet), outputIndex_, encoder_->timeBase(), isVideo_});
}

}  // namespace engine::transcoding
