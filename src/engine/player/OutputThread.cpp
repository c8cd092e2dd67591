// The output thread of a playback session: shows each decoded frame when
// the clock reaches it, skipping late ones without letting the picture stand
// still, and reports the position. A file without video gets the second
// loop, which only reports the position and notices the end by the clock.

#include "engine/player/PlaybackSession.h"

#include <algorithm>

namespace engine {

namespace {

using namespace std::chrono_literals;

constexpr auto kPositionInterval = 200ms;  // position events while playing
constexpr auto kLongestStill = 250ms;      // longest run of skipped late frames

}  // namespace

void PlaybackSession::outputLoop()
{
    int shownSerial = -1;
    auto lastReport = std::chrono::steady_clock::now();
    auto lastShown = lastReport;
    while (!stop_) {
        std::optional<FrameItem> item = videoFrames_.pop(20ms);
        if (!item || item->serial != serial_.load())
            continue;
        int serial = item->serial;
        if (!item->frame) {
            settledSerial_ = serial;
            markStreamDone(true, serial);
            continue;
        }
        bool first = serial != shownSerial;
        if (first) {
            // The first frame after opening or seeking is shown at once, also
            // while paused, and the clock starts from it.
            clock_.set(item->timeUs);
        } else {
            Due due = waitUntilDue(item->timeUs, serial);
            if (due == Due::Abandon)
                continue;
            // A late frame is skipped to catch up, but never so many in a
            // row that the picture stands still.
            if (due == Due::Drop && std::chrono::steady_clock::now() - lastShown < kLongestStill) {
                ++framesDropped_;
                continue;
            }
        }
        int64_t timeUs = item->timeUs;
        show(*item);
        shownSerial = serial;
        settledSerial_ = serial;
        auto now = std::chrono::steady_clock::now();
        lastShown = now;
        if (first || now - lastReport >= kPositionInterval || clock_.paused()) {
            reportPosition(timeUs);
            lastReport = now;
        }
    }
}

PlaybackSession::Due PlaybackSession::waitUntilDue(int64_t timeUs, int serial)
{
    const int64_t lateLimitUs = std::max<int64_t>(2 * facts_.frameIntervalUs, 100000);
    while (!cancelled(serial) && !seekPending_) {
        if (clock_.paused()) {
            int pending = stepRequests_.load();
            if (pending > 0 && stepRequests_.compare_exchange_strong(pending, pending - 1)) {
                clock_.set(timeUs);
                return Due::Show;
            }
            sleepFor(50ms);
            continue;
        }
        int64_t delayUs = timeUs - clock_.now();
        if (delayUs <= 0)
            return -delayUs > lateLimitUs ? Due::Drop : Due::Show;
        sleepFor(std::chrono::microseconds(std::min<int64_t>(delayUs, 20000)));
    }
    return Due::Abandon;
}

void PlaybackSession::show(FrameItem& item)
{
    const AVFrame& frame = *item.frame;
    Size screen;
    {
        std::lock_guard lock(presentMutex_);
        screen = screen_;
    }
    VideoImage image = presentScaler_.toRgb(frame,
                                            fitInside({frame.width, frame.height}, facts_.sarNum, facts_.sarDen, screen));
    // Kept before it reaches the screen: a snapshot of the frame on screen
    // always finds it.
    {
        std::lock_guard lock(lastFrameMutex_);
        lastFrame_ = std::move(item.frame);
    }
    {
        std::lock_guard lock(presentMutex_);
        if (sink_ && !image.empty())
            sink_->present(std::move(image));
    }
    ++framesPresented_;
}

void PlaybackSession::audioOnlyOutputLoop()
{
    int reportedSerial = -1;
    auto lastReport = std::chrono::steady_clock::now();
    while (!stop_) {
        sleepFor(50ms);
        int serial = serial_.load();
        if (seekPending_)
            continue;
        if (!audioActive_ && facts_.durationUs > 0 && clock_.now() >= facts_.durationUs)
            markStreamDone(false, serial);
        auto now = std::chrono::steady_clock::now();
        bool first = serial != reportedSerial;
        if (first || (!clock_.paused() && !atEnd_ && now - lastReport >= kPositionInterval)) {
            int64_t timeUs = clock_.now();
            if (facts_.durationUs > 0)
                timeUs = std::min(timeUs, facts_.durationUs);
            reportPosition(timeUs);
            lastReport = now;
            reportedSerial = serial;
            settledSerial_ = serial;
        }
    }
}

}  // namespace engine
