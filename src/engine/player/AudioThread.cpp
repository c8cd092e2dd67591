// The audio thread of a playback session: decodes the audio, converts it
// to what the device takes, keeps a little of it queued on the device and
// keeps the clock on the time of the sample being heard.

#include "engine/player/PlaybackSession.h"

#include "engine/base/QuotedPath.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace engine {

namespace {

using namespace std::chrono_literals;

// playAudioFrame waits while more than this is pending on the device, which keeps about 200 ms
// queued.
constexpr int64_t kAudioAheadUs = 200000;  // audio queued ahead of the device
constexpr int64_t kClockToleranceUs = 40000;

}  // namespace

// Pops with a 50 ms timeout so stop_ is checked at least that often; packets whose serial is not
// the current one are dropped unplayed.
void PlaybackSession::audioLoop()
{
    int decoderSerial = -1;
    bool errorLogged = false;
    while (!stop_) {
        std::optional<PacketItem> item = audioPackets_.pop(50ms);
        if (!item || item->serial != serial_.load())
            continue;
        // On the first packet of a new serial, the decoder is flushed (unless nothing was decoded
        // yet) and the device queue is cleared, so no audio from before the change is heard.
        if (item->serial != decoderSerial) {
            if (decoderSerial != -1)
                avcodec_flush_buffers(audioCodec_.get());
            audio_.clear();
            decoderSerial = item->serial;
        }
        int result = avcodec_send_packet(audioCodec_.get(), item->packet.get());
        // Only the first send error of the thread is logged.
        if (result < 0 && result != AVERROR_EOF && !errorLogged) {
            log("Decoding the audio of " + quotedPath(path_) + ": " + avErrorText(result));
            errorLogged = true;
        }
        playAudioFrames(item->serial);
        // An item with a null packet ends the stream. Sending null drains the decoder and
        // playAudioFrames takes its last frames. The flush lets the decoder accept packets again,
        // and the wait lets the device play out before the stream is marked done.
        if (!item->packet) {
            avcodec_flush_buffers(audioCodec_.get());
            waitAudioDrained(item->serial);
        }
    }
}

void PlaybackSession::playAudioFrames(int serial)
{
    FramePtr frame = allocFrame();
    // Frames are taken until the decoder returns a negative code; the unref lets one frame be
    // reused.
    while (!cancelled(serial) && avcodec_receive_frame(audioCodec_.get(), frame.get()) >= 0) {
        playAudioFrame(*frame, serial);
        av_frame_unref(frame.get());
    }
}

bool PlaybackSession::playAudioFrame(const AVFrame& frame, int serial)
{
    if (frame.sample_rate <= 0 || frame.nb_samples <= 0)
        return false;
    int64_t timeUs = toMediaUs(frame.best_effort_timestamp, audioTimeBase_);
    int64_t durationUs = int64_t(frame.nb_samples) * 1000000 / frame.sample_rate;
    // Frames wholly before dropBeforeUs_ are skipped. With 10,000,000, a frame at 9,970,000
    // lasting 21,333 (1024 samples at 48000 Hz) ends at 9,991,333 and is dropped; one at 9,990,000
    // ends at 10,011,333 and is played.
    if (timeUs != AV_NOPTS_VALUE && timeUs + durationUs <= dropBeforeUs_.load())
        return false;

    if (!configureResampler(frame)) {
        if (lastAudioWarningSerial_ != serial)
            log("Cannot convert the audio of " + quotedPath(path_) + " for the audio device");
        lastAudioWarningSerial_ = serial;
        return false;
    }
    // The bound includes samples still held in the resampler; the buffer holds that many
    // interleaved 16-bit samples for every channel.
    int capacity = swr_get_out_samples(resampler_.get(), frame.nb_samples);
    audioBuffer_.resize(size_t(std::max(capacity, 0)) * audio_.channels() * 2);
    uint8_t* out[1] = {audioBuffer_.data()};
    int samples = swr_convert(resampler_.get(), out, capacity, const_cast<const uint8_t**>(frame.extended_data),
                              frame.nb_samples);
    if (samples <= 0)
        return false;
    int bytes = samples * audio_.channels() * 2;
    // Muted audio is zeroed but still queued, so the device keeps time and the clock keeps
    // following it.
    if (mute_ && mute_->load())
        std::memset(audioBuffer_.data(), 0, size_t(bytes));

    // Waits in 10 ms steps, and gives up on a new serial or a pending seek so a full queue does
    // not hold the seek up.
    while (!cancelled(serial) && !seekPending_ && audio_.pendingUs() > kAudioAheadUs)
        sleepFor(10ms);
    if (cancelled(serial) || seekPending_)
        return false;
    audio_.queue(audioBuffer_.data(), bytes);
    // The clock gets the time being heard now: a frame at 5,000,000 lasting 21,333 with 150,000 µs
    // pending gives 4,871,333.
    if (timeUs != AV_NOPTS_VALUE && !clock_.paused())
        clock_.follow(timeUs + durationUs - audio_.pendingUs(), kClockToleranceUs);
    return true;
}

bool PlaybackSession::configureResampler(const AVFrame& frame)
{
    // The resampler is kept while the input format, rate and layout stay the same.
    bool same = resampler_ && resamplerFormat_ == frame.format && resamplerRate_ == frame.sample_rate &&
                av_channel_layout_compare(&resamplerLayout_, &frame.ch_layout) == 0;
    if (same)
        return true;
    resampler_.reset();
    av_channel_layout_uninit(&resamplerLayout_);
    AVChannelLayout outLayout;
    // Output is interleaved S16 at the device's rate with the default layout for its channel
    // count, as the device was opened.
    av_channel_layout_default(&outLayout, audio_.channels());
    SwrContext* raw = nullptr;
    int result = swr_alloc_set_opts2(&raw, &outLayout, AV_SAMPLE_FMT_S16, audio_.sampleRate(),
                                     const_cast<AVChannelLayout*>(&frame.ch_layout), AVSampleFormat(frame.format),
                                     frame.sample_rate, 0, nullptr);
    av_channel_layout_uninit(&outLayout);
    resampler_.reset(raw);
    if (result < 0 || swr_init(resampler_.get()) < 0) {
        // A failed setup leaves no resampler, so the next frame tries again.
        resampler_.reset();
        return false;
    }
    resamplerFormat_ = frame.format;
    resamplerRate_ = frame.sample_rate;
    av_channel_layout_copy(&resamplerLayout_, &frame.ch_layout);
    return true;
}

void PlaybackSession::waitAudioDrained(int serial)
{
    // Waits in 20 ms steps and marks the stream done only if no seek or new serial arrived during
    // the wait.
    while (!cancelled(serial) && !seekPending_ && !audio_.drained())
        sleepFor(20ms);
    if (!cancelled(serial) && !seekPending_)
        markStreamDone(false, serial);
}

}  // namespace engine
