// The video decode thread of a playback session: decodes the video packets
// into the frame queue, dropping frames a seek passes over and flushing the
// decoder when a seek's first packet arrives.

#include "engine/player/PlaybackSession.h"

#include "engine/base/QuotedPath.h"

namespace engine {

using namespace std::chrono_literals;

void PlaybackSession::videoDecodeLoop()
{
    // -1 means no packet has been decoded yet, so the first packet does not flush the decoder.
    int decoderSerial = -1;
    int64_t nextTimeUs = 0;
    bool errorLogged = false;
    while (!stop_) {
        std::optional<PacketItem> item = videoPackets_.pop(50ms);
        // Packets queued before the latest seek are thrown away undecoded.
        if (!item || item->serial != serial_.load())
            continue;
        // The first packet of a new seek flushes frames the decoder still holds from the old
        // position.
        if (item->serial != decoderSerial) {
            if (decoderSerial != -1)
                avcodec_flush_buffers(videoCodec_.get());
            decoderSerial = item->serial;
        }
        int result = avcodec_send_packet(videoCodec_.get(), item->packet.get());
        if (result < 0 && result != AVERROR_EOF && !errorLogged) {
            log("Decoding the video of " + quotedPath(path_) + ": " + avErrorText(result));
            errorLogged = true;
        }
        deliverVideoFrames(item->serial, nextTimeUs);
        // A null packet marks the end of the stream: sending it drains the decoder, the drained
        // frames are delivered above, then a null frame passes the end on. The flush lets the
        // decoder accept packets again after a later seek.
        if (!item->packet) {
            videoFrames_.push({nullptr, item->serial, 0}, [&] { return cancelled(item->serial); });
            avcodec_flush_buffers(videoCodec_.get());
        }
    }
}

void PlaybackSession::deliverVideoFrames(int serial, int64_t& nextTimeUs)
{
    while (!cancelled(serial)) {
        FramePtr frame = allocFrame();
        if (avcodec_receive_frame(videoCodec_.get(), frame.get()) < 0)
            return;
        ++framesDecoded_;
        int64_t timeUs = toMediaUs(frame->best_effort_timestamp, videoTimeBase_);
        // A frame without a timestamp follows the previous one: a frame at 40000 us with a 40000
        // us interval makes the next untimed frame 80000 us.
        if (timeUs == AV_NOPTS_VALUE)
            timeUs = nextTimeUs;
        nextTimeUs = timeUs + facts_.frameIntervalUs;
        // Frames a seek lands before are decoded, which the frames after them need, but they are
        // never queued.
        if (timeUs < dropBeforeUs_.load())
            continue;
        videoFrames_.push({std::move(frame), serial, timeUs}, [&] { return cancelled(serial); });
    }
}

}  // namespace engine
