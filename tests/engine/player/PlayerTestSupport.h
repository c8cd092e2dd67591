/*
 * Records what a Player reports through PlayerEvents and VideoSink, so tests can assert on opens,
 * positions, state changes, log lines and presented frame sizes. pumpUntil runs the
 * QueueDispatcher's queued work until a test's condition holds. The sink guards its counters with
 * a mutex, so presented() and lastSize() can be read while frames keep arriving.
 */
#pragma once
// A player wired to a QueueDispatcher, with recording events and screen.

#include "engine/QueueDispatcher.h"
#include "engine/Player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

namespace playertest {

struct RecordingEvents : engine::PlayerEvents {
    struct Opened {
        int64_t durationUs;
        int width, height, screenWidth, screenHeight;
    };
    std::vector<Opened> opened;
    std::vector<int64_t> positions;
    std::vector<engine::PlayerState> states;
    std::vector<std::string> logs;
    int screenWidth = 0;  // 0: keep the player's proposal
    int screenHeight = 0;

    // The player's proposed screen size is stored before it is overridden, so opened shows the
    // proposal and not the handler's choice. With screenWidth > 0, both sw and sh are replaced.
    void fileOpened(int64_t durationUs, int width, int height, int& sw, int& sh) override
    {
        opened.push_back({durationUs, width, height, sw, sh});
        if (screenWidth > 0) {
            sw = screenWidth;
            sh = screenHeight;
        }
    }
    void position(int64_t timeUs) override { positions.push_back(timeUs); }
    void stateChanged(engine::PlayerState state) override { states.push_back(state); }
    void log(const std::string& line) override { logs.push_back(line); }

    // Counts every occurrence, so a state reported twice (such as End after a replay) counts 2.
    int count(engine::PlayerState state) const { return int(std::count(states.begin(), states.end(), state)); }
};

class RecordingSink : public engine::VideoSink {
public:
    // Only the size and a count are kept; the pixels are dropped.
    void present(engine::VideoImage image) override
    {
        std::lock_guard lock(mutex_);
        ++presented_;
        width_ = image.width;
        height_ = image.height;
    }
    void clear() override {}
    int presented() const
    {
        std::lock_guard lock(mutex_);
        return presented_;
    }
    std::pair<int, int> lastSize() const
    {
        std::lock_guard lock(mutex_);
        return {width_, height_};
    }

private:
    // Mutable so the const readers can lock it.
    mutable std::mutex mutex_;
    int presented_ = 0;
    int width_ = 0;
    int height_ = 0;
};

// Runs the dispatcher's queued work until `done` holds. The bound only
// keeps a broken player from hanging the test run.
template <typename Pred>
bool pumpUntil(engine::QueueDispatcher& dispatcher, Pred done)
{
    // The deadline is checked only between pumps, after done() has been tried. A condition that
    // already holds returns true at once, and each pump waits at most 10 ms.
    auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUpAt)
            return false;
        dispatcher.pump(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace playertest
