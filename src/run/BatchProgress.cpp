#include "run/BatchProgress.h"

#include <algorithm>
#include <cmath>

namespace run {

namespace {

using std::chrono::duration_cast;
using std::chrono::microseconds;

constexpr int64_t kWindowUs = duration_cast<microseconds>(BatchProgress::kRateWindow).count();
constexpr int64_t kLeastUs = duration_cast<microseconds>(BatchProgress::kLeastMeasured).count();

std::optional<int64_t> secondsFor(int64_t remaining, std::optional<double> rate)
{
    if (!rate || *rate <= 0)
        return std::nullopt;
    return static_cast<int64_t>(std::llround(static_cast<double>(remaining) / *rate / 1e6));
}

}  // namespace

BatchProgress::BatchProgress(std::vector<int64_t> durations, Clock::time_point start) : runningSince_(start)
{
    tasks_.resize(durations.size());
    for (size_t i = 0; i < durations.size(); ++i)
        tasks_[i].duration = durations[i];
    samples_.push_back({0, 0});
}

int64_t BatchProgress::runningTime(Clock::time_point now) const
{
    if (paused_)
        return runningBefore_;
    return runningBefore_ + std::max<int64_t>(duration_cast<microseconds>(now - runningSince_).count(), 0);
}

void BatchProgress::pause(Clock::time_point now)
{
    if (paused_)
        return;
    runningBefore_ = runningTime(now);
    paused_ = true;
}

void BatchProgress::resume(Clock::time_point now)
{
    if (!paused_)
        return;
    paused_ = false;
    runningSince_ = now;
}

void BatchProgress::addSample(std::deque<Sample>& samples, Sample sample)
{
    if (!samples.empty() && samples.back().runningTime == sample.runningTime)
        samples.back() = sample;
    else
        samples.push_back(sample);
    // Keep one sample at or before the window's start, so that the rate
    // always spans the whole window once there is that much.
    while (samples.size() > 2 && samples[1].runningTime <= sample.runningTime - kWindowUs)
        samples.pop_front();
}

std::optional<double> BatchProgress::rateOf(const std::deque<Sample>& samples)
{
    if (samples.size() < 2)
        return std::nullopt;
    const Sample& last = samples.back();
    // The first sample may lie a little before the window: interpolate to
    // its start when it does.
    Sample first = samples.front();
    if (first.runningTime < last.runningTime - kWindowUs) {
        const Sample& next = samples[1];
        const int64_t start = last.runningTime - kWindowUs;
        const double share = static_cast<double>(start - first.runningTime) / (next.runningTime - first.runningTime);
        first = {start, first.converted + static_cast<int64_t>(share * (next.converted - first.converted))};
    }
    const int64_t span = last.runningTime - first.runningTime;
    if (span < kLeastUs)
        return std::nullopt;
    return static_cast<double>(last.converted - first.converted) / span;
}

void BatchProgress::sample(Clock::time_point now)
{
    addSample(samples_, {runningTime(now), convertedTotal()});
}

void BatchProgress::progress(int task, int64_t converted, int64_t duration, Clock::time_point now)
{
    if (!valid(task))
        return;
    Task& t = tasks_[task];
    if (t.state != State::Waiting && t.state != State::Running)
        return;
    t.state = State::Running;
    if (duration > 0)
        t.duration = duration;
    t.converted = std::max<int64_t>(converted, 0);
    addSample(t.samples, {runningTime(now), t.converted});
    sample(now);
}

void BatchProgress::ended(int task, End end, Clock::time_point now)
{
    if (!valid(task))
        return;
    Task& t = tasks_[task];
    switch (end) {
    case End::Finished:
        t.state = State::Finished;
        // What the last reports did not show was converted too.
        if (t.duration > 0)
            t.converted = std::max(t.converted, t.duration);
        break;
    case End::Failed: t.state = State::Failed; break;
    case End::Stopped: t.state = State::Stopped; break;
    }
    t.samples.clear();
    sample(now);
}

int64_t BatchProgress::countedDuration(const Task& task) const
{
    if (task.duration > 0)
        return task.duration;
    int64_t sum = 0;
    int known = 0;
    for (const Task& t : tasks_) {
        if (t.duration > 0) {
            sum += t.duration;
            ++known;
        }
    }
    return known == 0 ? 0 : sum / known;
}

int64_t BatchProgress::convertedTotal() const
{
    int64_t total = 0;
    for (const Task& t : tasks_)
        total += t.converted;
    return total;
}

std::optional<double> BatchProgress::fraction() const
{
    if (tasks_.empty())
        return 1.0;
    int64_t total = 0;
    int64_t remaining = 0;
    for (const Task& t : tasks_) {
        const int64_t duration = countedDuration(t);
        total += duration;
        if (t.state == State::Waiting || t.state == State::Running)
            remaining += std::max<int64_t>(duration - t.converted, 0);
    }
    if (total <= 0)
        return allEnded() ? std::optional<double>(1.0) : std::nullopt;
    return 1.0 - static_cast<double>(remaining) / static_cast<double>(total);
}

std::optional<int> BatchProgress::percent() const
{
    const std::optional<double> share = fraction();
    if (!share)
        return std::nullopt;
    // 0.1 * 100 is 9.999...: a hair above it still counts as 10.
    return static_cast<int>(std::floor(*share * 100 + 1e-9));
}

std::optional<int64_t> BatchProgress::secondsLeft() const
{
    int64_t remaining = 0;
    for (const Task& t : tasks_) {
        if (t.state != State::Waiting && t.state != State::Running)
            continue;
        const int64_t duration = countedDuration(t);
        if (duration <= 0)
            return std::nullopt;
        remaining += std::max<int64_t>(duration - t.converted, 0);
    }
    if (remaining == 0)
        return 0;
    return secondsFor(remaining, rateOf(samples_));
}

std::optional<int64_t> BatchProgress::taskSecondsLeft(int task) const
{
    if (!valid(task))
        return std::nullopt;
    const Task& t = tasks_[task];
    if (t.state != State::Running || t.duration <= 0)
        return std::nullopt;
    return secondsFor(std::max<int64_t>(t.duration - t.converted, 0), rateOf(t.samples));
}

bool BatchProgress::allEnded() const
{
    return std::none_of(tasks_.begin(), tasks_.end(),
                        [](const Task& t) { return t.state == State::Waiting || t.state == State::Running; });
}

int BatchProgress::count(State state) const
{
    return static_cast<int>(
        std::count_if(tasks_.begin(), tasks_.end(), [state](const Task& t) { return t.state == state; }));
}

}  // namespace run
