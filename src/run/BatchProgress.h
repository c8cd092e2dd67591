#pragma once
// How far a batch has come and how long it still takes, from what its
// tasks report. Plain C++: the window and the command line both use it.
//
// Progress is the share of the batch's source duration converted so far.
// A task that has ended counts as converted whatever its end (a failed or
// stopped task leaves nothing to convert). A source whose duration is not
// known counts as the average of the known ones; a task's own report of
// its duration replaces the one given at the start.
//
// The time left is what remains to convert over the rate of the last
// minute of running time: media time converted by all tasks together per
// second of the batch's running time, which is a monotonic clock that
// stands still while the batch is paused (and while the machine sleeps).
// There is no time left ("N/A") until the rate has been measured over a
// few seconds, nor while no duration is known.

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace run {

class BatchProgress {
public:
    using Clock = std::chrono::steady_clock;
    enum class End { Finished, Failed, Stopped };

    // The rate is measured over this much running time...
    static constexpr std::chrono::seconds kRateWindow{60};
    // ...and only once there is at least this much of it.
    static constexpr std::chrono::seconds kLeastMeasured{3};

    // `durations`: each task's source duration in microseconds, not positive
    // when it is not known. The batch starts running at `start`.
    BatchProgress(std::vector<int64_t> durations, Clock::time_point start);

    // A task's report: media time converted and, when positive, its source
    // duration, both in microseconds. Reports of ended tasks are ignored.
    void progress(int task, int64_t converted, int64_t duration, Clock::time_point now);
    void ended(int task, End end, Clock::time_point now);
    // While paused the running time stands still.
    void pause(Clock::time_point now);
    void resume(Clock::time_point now);
    bool paused() const { return paused_; }

    // From 0 to 1; none while no task's duration is known.
    std::optional<double> fraction() const;
    // The same in whole percent, rounded down: 100 only when all is converted.
    std::optional<int> percent() const;
    // Whole seconds left for the batch and for one running task.
    std::optional<int64_t> secondsLeft() const;
    std::optional<int64_t> taskSecondsLeft(int task) const;

    int tasks() const { return static_cast<int>(tasks_.size()); }
    bool taskRunning(int task) const { return valid(task) && tasks_[task].state == State::Running; }
    int finished() const { return count(State::Finished); }
    int failed() const { return count(State::Failed); }
    int running() const { return count(State::Running); }
    bool allEnded() const;

private:
    enum class State { Waiting, Running, Finished, Failed, Stopped };
    // Media time converted at a moment of running time, microseconds both.
    struct Sample {
        int64_t runningTime;
        int64_t converted;
    };
    struct Task {
        int64_t duration = 0;  // not positive: unknown
        int64_t converted = 0;
        State state = State::Waiting;
        std::deque<Sample> samples;
    };

    bool valid(int task) const { return task >= 0 && task < tasks(); }
    int count(State state) const;
    int64_t runningTime(Clock::time_point now) const;
    // The duration a task counts with: its own, or the known ones' average.
    int64_t countedDuration(const Task& task) const;
    int64_t convertedTotal() const;
    void sample(Clock::time_point now);
    static void addSample(std::deque<Sample>& samples, Sample sample);
    // Microseconds of media per microsecond of running time over the window.
    static std::optional<double> rateOf(const std::deque<Sample>& samples);

    std::vector<Task> tasks_;
    Clock::time_point runningSince_;
    int64_t runningBefore_ = 0;  // running time before the last resume, microseconds
    bool paused_ = false;
    std::deque<Sample> samples_;  // of the whole batch
};

}  // namespace run
