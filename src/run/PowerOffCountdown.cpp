/*
 * Counts down to powering off. start shows a notice box and has the ticker call tick each second.
 * tick updates the box and, at zero, powers off. cancel stops the ticker and closes the box, and
 * the box being present is what marks a countdown as running.
 */
#include "run/PowerOffCountdown.h"

#include "platform/Platform.h"

#include <QTimer>

namespace run {

namespace {

class TimerTicker final : public SecondTicker {
public:
    void start(std::function<void()> tick) override
    {
        timer_ = std::make_unique<QTimer>();
        QObject::connect(timer_.get(), &QTimer::timeout, std::move(tick));
        timer_->start(1000);
    }
    void stop() override
    {
        // The timer may be the one whose tick stops it.
        if (!timer_)
            return;
        timer_->stop();
        // This timer's own timeout can reach here through tick and cancel, so the timer is deleted
        // later rather than at once. The null check makes a second stop, such as the destructor's,
        // do nothing.
        timer_.release()->deleteLater();
    }
    ~TimerTicker() override { stop(); }

private:
    std::unique_ptr<QTimer> timer_;
};

}  // namespace

std::unique_ptr<SecondTicker> timerTicker()
{
    return std::make_unique<TimerTicker>();
}

PowerOffCountdown::PowerOffCountdown(platform::Platform& platform, std::unique_ptr<SecondTicker> ticker)
    : platform_(platform), ticker_(std::move(ticker))
{
}

PowerOffCountdown::~PowerOffCountdown()
{
    cancel();
}

QString PowerOffCountdown::text(int secondsLeft)
{
    return QStringLiteral("将在 %1 秒后关闭计算机").arg(secondsLeft);
}

void PowerOffCountdown::start()
{
    cancel();
    secondsLeft_ = kSeconds;
    box_ = platform_.showNotice(text(secondsLeft_), QStringLiteral("取消"), [this] { cancel(); });
    ticker_->start([this] { tick(); });
}

void PowerOffCountdown::cancel()
{
    ticker_->stop();
    box_.reset();
}

void PowerOffCountdown::tick()
{
    if (!box_)
        return;
    // Starting from 60, the 60th tick reaches 0; cancel then runs before powerOff.
    if (--secondsLeft_ > 0) {
        box_->setText(text(secondsLeft_));
        return;
    }
    cancel();
    platform_.powerOff();
}

}  // namespace run
