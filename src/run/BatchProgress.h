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
// The time left is when the last lane of the batch finishes. The tasks
// that run at once share the machine's cores evenly, so a task's pace is
// measured per share of the machine: media time converted per second of
// its running time over its last minute, divided by the share of the
// cores it had over that minute (the cores over the tasks running beside
// it). A task's share is not capped below the whole machine: the decoders
// and encoders thread across all cores, and a task left alone converts
// about as many times faster as there were tasks beside it before. The
// time left plays the rest of the batch forward: the running tasks and
// then the waiting ones, each taking the first lane that frees up in the
// converter's order, convert at their pace per share times the share the
// tasks running at that moment leave them, so a task speeds up as the
// others end. A waiting task's pace is the one seen so far for tasks of
// its kind (the same profile and presets), or that of all tasks when none
// of its kind has been measured: tasks of different profiles convert at
// paces ten times apart and more, so one rate for the whole batch would be
// as wrong as the mix that happens to run. After its last media a task
// still takes as long as the finished tasks of its kind took (the
// encoders' delayed frames, the file's trailer), counted in the same
// shares of the machine.
//
// Running time is a monotonic clock that stands still while the batch is
// paused; a silence of more than `kLongestSilence` between two events (the
// machine slept, on a clock that counts its sleep) does not count at all.
// There is no time left ("N/A") while a task has neither a pace of its own
// measured over a few seconds nor one to borrow, nor while no duration is
// known.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace run {

// A task as the batch starts: its source duration in microseconds (not
// positive when it is not known), and its kind: tasks of one kind convert
// at one pace.
struct PlannedTask {
    PlannedTask() = default;
    PlannedTask(int64_t sourceDuration, std::string taskKind = {}) : duration(sourceDuration), kind(std::move(taskKind)) {}
    int64_t duration = 0;
    std::string kind;
};

class BatchProgress {
public:
    using Clock = std::chrono::steady_clock;
    // Incomplete: all a source that ends short holds was converted.
    enum class End { Finished, Incomplete, Failed, Stopped };

    // A task's pace is measured over this much of its running time...
    static constexpr std::chrono::seconds kRateWindow{60};
    // ...and is its own only once there is at least this much of it.
    static constexpr std::chrono::seconds kLeastMeasured{3};
    // Running tasks report twice a second: a silence this long is the
    // machine asleep, not work.
    static constexpr std::chrono::seconds kLongestSilence{10};

    // `lanes`: how many tasks the converter runs at once; `cores`: how many
    // the machine has. The batch starts running at `start`.
    BatchProgress(std::vector<PlannedTask> tasks, int lanes, Clock::time_point start, int cores = machineCores());
    static int machineCores() { return std::max(static_cast<int>(std::thread::hardware_concurrency()), 1); }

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
    // The share of the batch's source duration that became outputs: the
    // finished tasks whole and the running ones as far as they came; what
    // a failed or stopped task converted counts for nothing. With no
    // duration known, the share of the tasks that finished once all ended.
    std::optional<double> convertedFraction() const;
    std::optional<int> convertedPercent() const;
    // Whole seconds left for the batch and for one running task, as of the
    // last report.
    std::optional<int64_t> secondsLeft() const;
    std::optional<int64_t> taskSecondsLeft(int task) const;

    int tasks() const { return static_cast<int>(tasks_.size()); }
    bool taskRunning(int task) const { return valid(task) && tasks_[task].state == State::Running; }
    int finished() const { return count(State::Finished); }
    int incomplete() const { return count(State::Incomplete); }
    int failed() const { return count(State::Failed); }
    int running() const { return count(State::Running); }
    bool allEnded() const;

private:
    enum class State { Waiting, Running, Finished, Incomplete, Failed, Stopped };
    // A moment of the batch: its running time, the share of the machine
    // one running task has had up to then (core-microseconds, the cores
    // over the tasks running at once, summed over the running time), and
    // the media time a task had converted by then, microseconds both.
    struct Sample {
        int64_t runningTime = 0;
        double shareTime = 0;
        int64_t converted = 0;
    };
    struct Task {
        int64_t duration = 0;  // not positive: unknown
        std::string kind;
        int64_t converted = 0;
        State state = State::Waiting;
        std::deque<Sample> samples;        // the last minute of it
        Sample first;                      // since its lane took it
        std::optional<double> completeAt;  // the share time it reported all its media at
    };
    // Media time converted over the share of the machine it took, and the
    // share finished tasks took after their last media.
    struct Pace {
        int64_t converted = 0;
        double shareTime = 0;
        double afterMedia = 0;
        int finished = 0;
        void add(const Pace& other);
        std::optional<double> rate() const;
    };
    struct Paces {
        std::map<std::string, Pace> byKind;
        Pace all;
    };

    bool valid(int task) const { return task >= 0 && task < tasks(); }
    bool ongoing(const Task& task) const { return task.state == State::Waiting || task.state == State::Running; }
    int count(State state) const;
    // How many tasks run at once now: the converter keeps its lanes busy
    // while tasks wait.
    int runningAtOnce() const;
    // Moves the running time and the share time on to `now`.
    void advance(Clock::time_point now);
    void begin(Task& task);
    // The duration a task counts with: its own, or the known ones' average.
    int64_t countedDuration(const Task& task) const;
    int64_t remaining(const Task& task) const;
    // What a running task's whole run has shown so far, once it has run
    // long enough to show anything.
    Pace paceOf(const Task& task) const;
    // Of the finished tasks and the running ones, by kind and in all.
    Paces paces() const;
    // Microseconds of media per core-microsecond: the task's own over the
    // last minute, else its kind's, else the batch's.
    std::optional<double> rateFor(const Task& task, const Paces& paces) const;
    // Core-microseconds an ongoing task still needs.
    std::optional<double> workLeft(const Task& task, const Paces& paces) const;
    // Microseconds from now until each task ends (0 for ended ones), none
    // while a task's work is not known.
    std::optional<std::vector<double>> endings(const Paces& paces) const;
    static std::optional<double> recentRate(const std::deque<Sample>& samples);

    std::vector<Task> tasks_;
    int lanes_;
    int cores_;
    int64_t runningTime_ = 0;  // microseconds, as of the last event
    double shareTime_ = 0;     // core-microseconds, as of the last event
    Clock::time_point lastEvent_;
    bool paused_ = false;
    // The moments at which lanes freed up that no task has taken yet.
    std::deque<Sample> freedLanes_;
    // The paces of finished tasks, by kind and for the whole batch.
    std::map<std::string, Pace> finishedPaces_;
    Pace finishedPace_;
};

}  // namespace run
