#pragma once
// Before the computer is powered off after a batch, the user has a minute
// to keep it on: a box says "将在 60 秒后关闭计算机", counting down each
// second, with the button "取消". Pressing it, closing the box or cancel()
// keeps the computer on; at zero the system is asked to power off (a
// refusal passes in silence).
//
// The seconds come from a SecondTicker: a timer in the program, the test's
// own hand in tests.

#include <QString>

#include <functional>
#include <memory>

namespace platform {
class NoticeBox;
class Platform;
}

namespace run {

// Runs a function once a second between start() and stop().
class SecondTicker {
public:
    virtual ~SecondTicker() = default;
    virtual void start(std::function<void()> tick) = 0;
    virtual void stop() = 0;
};

// The program's ticker: a timer on the user interface thread.
std::unique_ptr<SecondTicker> timerTicker();

class PowerOffCountdown {
public:
    static constexpr int kSeconds = 60;

    PowerOffCountdown(platform::Platform& platform, std::unique_ptr<SecondTicker> ticker);
    ~PowerOffCountdown();

    // Shows the box and counts down from kSeconds; again from the start
    // when it already counts.
    void start();
    void cancel();
    bool counting() const { return box_ != nullptr; }

    // "将在 60 秒后关闭计算机".
    static QString text(int secondsLeft);

private:
    void tick();

    platform::Platform& platform_;
    std::unique_ptr<SecondTicker> ticker_;
    std::unique_ptr<platform::NoticeBox> box_;
    int secondsLeft_ = 0;
};

}  // namespace run
