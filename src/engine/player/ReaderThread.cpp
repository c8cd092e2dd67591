// The reader thread of a playback session: reads the file's packets into
// the video and audio packet queues and carries out the owner's seeks. It
// alone touches the format context once the session has started.

#include "engine/player/PlaybackSession.h"

#include "engine/base/QuotedPath.h"

namespace engine {

using namespace std::chrono_literals;

void PlaybackSession::readerLoop()
{
    bool atEnd = false;
    bool readErrorLogged = false;
    while (!stop_) {
        if (seekPending_) {
            performSeek();
            atEnd = false;
            continue;
        }
        if (atEnd) {
            sleepFor(50ms);
            continue;
        }
        PacketPtr packet = allocPacket();
        int result = av_read_frame(input_.get(), packet.get());
        if (result == AVERROR(EAGAIN)) {
            sleepFor(5ms);
            continue;
        }
        int serial = serial_.load();
        auto giveUp = [this, serial] { return cancelled(serial) || seekPending_; };
        if (result < 0) {
            if (result != AVERROR_EOF && !readErrorLogged) {
                log("Reading " + quotedPath(path_) + " stopped: " + avErrorText(result));
                readErrorLogged = true;
            }
            if (facts_.hasVideo)
                videoPackets_.push({nullptr, serial}, giveUp);
            if (audioActive_)
                audioPackets_.push({nullptr, serial}, giveUp);
            // A file without video whose audio cannot be heard ends by the
            // clock, unless it does not say how long it is.
            if (!facts_.hasVideo && !audioActive_ && facts_.durationUs <= 0)
                markStreamDone(false, serial);
            atEnd = true;
            continue;
        }
        if (packet->stream_index == videoIndex_)
            videoPackets_.push({std::move(packet), serial}, giveUp);
        else if (packet->stream_index == audioIndex_ && audioActive_)
            audioPackets_.push({std::move(packet), serial}, giveUp);
    }
}

void PlaybackSession::performSeek()
{
    int64_t target;
    int flags;
    uint64_t served;
    {
        std::lock_guard lock(controlMutex_);
        target = seekTargetUs_;
        flags = seekFlags_;
        served = seekRequests_;
    }
    int64_t timestamp = target + startTimeUs_;
    int result = avformat_seek_file(input_.get(), -1, INT64_MIN, timestamp, timestamp, flags & ~AVSEEK_FLAG_BACKWARD);
    if (result < 0)
        log("Seeking in " + quotedPath(path_) + " failed: " + avErrorText(result));
    // Frames before the target are decoded (they lead up to it from the
    // key frame) but not shown, unless any frame will do.
    dropBeforeUs_ = (flags & AVSEEK_FLAG_ANY) ? INT64_MIN : target - facts_.frameIntervalUs / 2;
    videoPackets_.clear();
    audioPackets_.clear();
    videoFrames_.clear();
    clock_.set(target);
    atEnd_ = false;
    {
        std::lock_guard lock(controlMutex_);
        ++serial_;
        seekPending_ = seekRequests_ != served;
    }
    controlChanged_.notify_all();
}

}  // namespace engine
