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

}  // namespace

StreamPipeline::StreamPipeline(Decoder& decoder, FrameFilter filter, FilterFactory rebuildFilter,
                               std::unique_ptr<StreamEncoder> encoder, int outputIndex, PacketSink& muxed,
                               TranscodeObserver* preview, bool threaded)
    : decoder_(decoder),
      filter_(std::move(filter)),
      rebuildFilter_(std::move(rebuildFilter)),
      encoder_(std::move(encoder)),
      outputIndex_(outputIndex),
      muxed_(muxed),
      preview_(preview),
      isVideo_(decoder.context()->codec_type == AVMEDIA_TYPE_VIDEO),
      onDemuxerThread_(!isVideo_ || !threaded),
      packets_(packetsAhead),
      decoded_(framesAhead),
      filtered_(framesAhead)
{
    const AVCodecContext* context = decoder.context();
    filterWidth_ = context->width;
    filterHeight_ = context->height;
    filterFormat_ = isVideo_ ? int(context->pix_fmt) : -1;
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
}

void StreamPipeline::receiveDecoded()
{
    FramePtr frame = allocFrame();
    while (decoder_.receive(frame.get())) {
        frame->pts = frame->best_effort_timestamp;
        if (frame->pts != AV_NOPTS_VALUE) {
            int64_t length = frame->pkt_duration;
            if (length <= 0 && isVideo_ && decoder_.frameRate().num > 0)
                length = av_rescale_q(1, av_inv_q(decoder_.frameRate()), decoder_.stream()->time_base);
            AVRational timeBase = decoder_.stream()->time_base;
            if (!isVideo_) {
                // The audio filters count time in samples.
                timeBase = av_make_q(1, frame->sample_rate);
                frame->pts = av_rescale_q(frame->pts, decoder_.stream()->time_base, timeBase);
                length = frame->nb_samples;
            }
            length = std::max<int64_t>(length, 0);
            // The last frame's length is filled with repeats of it at the
            // end; a length no frame can have is left out, as the ffmpeg
            // command line skips a frame it would repeat without end.
            overlongUs_ = av_rescale_q(length, timeBase, AV_TIME_BASE_Q);
            if (overlongUs_ > impossibleJumpUs)
                length = 0;
            else
                overlongUs_ = 0;
            inputEnd_ = frame->pts + length;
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
}

void StreamPipeline::filter(AVFrame& frame)
{
    if (isVideo_ && rebuildFilter_ &&
        (frame.width != filterWidth_ || frame.height != filterHeight_ || frame.format != filterFormat_)) {
        // The source changed its picture mid-stream: drain the old graph and
        // go on with one made for the new frames and the same output.
        filter_.close(frame.pts);  // the old picture lasts until the new one begins
        pullFiltered();
        filter_ = rebuildFilter_(frame);
        filterWidth_ = frame.width;
        filterHeight_ = frame.height;
        filterFormat_ = frame.format;
    }
    filter_.push(&frame);
    pullFiltered();
}

void StreamPipeline::pullFiltered()
{
    FramePtr frame = allocFrame();
    while (filter_.pull(frame.get())) {
        if (frame->pts != AV_NOPTS_VALUE)
            frame->pts = av_rescale_q(frame->pts, filter_.timeBase(), encoder_->timeBase());
        if (isVideo_)
            frame->pict_type = AV_PICTURE_TYPE_NONE;  // the encoder chooses its own frame types
        if (onDemuxerThread_) {
            encode(*frame);
        } else {
            filtered_.push(std::move(frame));
            frame = allocFrame();
        }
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
