/*
 * Turns the reports and ends of a batch's tasks into a completed share and an estimate of the time
 * left. Each report or end first calls advance, which moves the running time and the share time
 * on. progress keeps each task's samples in a sliding window, and ended folds a finished task's
 * whole pace into totals by kind and for the batch. paces adds the running tasks' own paces to
 * those totals, workLeft turns them into core-microseconds per task, and endings hands that work
 * to playLanes for per-task end times. The queries are const and read the state as of the last
 * event.
 */
#include "run/BatchProgress.h"

#include "run/SharedLanes.h"

#include <algorithm>
#include <cmath>

namespace run {

namespace {

using std::chrono::duration_cast;
using std::chrono::microseconds;

// Converted once into integer microseconds, the unit of runningTime_ and of every sample: the 60 s
// window becomes 60,000,000.
constexpr int64_t kWindowUs = duration_cast<microseconds>(BatchProgress::kRateWindow).count();
constexpr int64_t kLeastUs = duration_cast<microseconds>(BatchProgress::kLeastMeasured).count();
constexpr int64_t kSilenceUs = duration_cast<microseconds>(BatchProgress::kLongestSilence).count();

int64_t wholeSeconds(double us)
{
    // Rounds to the nearest second, halves away from zero: 2,499,999 us gives 2 and 2,500,000
    // gives 3.
    return static_cast<int64_t>(std::llround(us / 1e6));
}

}  // namespace

// finished adds up task counts, so workLeft can divide afterMedia by it to get an average per
// finished task.
void BatchProgress::Pace::add(const Pace& other)
{
    converted += other.converted;
    shareTime += other.shareTime;
    afterMedia += other.afterMedia;
    finished += other.finished;
}

std::optional<double> BatchProgress::Pace::rate() const
{
    // With nothing converted or no share time, the rate is unknown rather than zero. This also
    // covers the empty Pace that paceOf returns. A zero rate would later divide the remaining
    // media by zero.
    if (converted <= 0 || shareTime <= 0)
        return std::nullopt;
    return static_cast<double>(converted) / shareTime;
}

// Lanes and cores are clamped to at least 1 so no share divides by zero. freedLanes_ starts with
// one zeroed Sample per lane, so the first tasks to begin take time zero as their start.
BatchProgress::BatchProgress(std::vector<PlannedTask> tasks, int lanes, Clock::time_point start, int cores)
    : lanes_(std::max(lanes, 1)), cores_(std::max(cores, 1)), lastEvent_(start), freedLanes_(static_cast<size_t>(lanes_))
{
    // Only duration and kind are taken over; each Task starts Waiting, with no samples and no
    // completeAt.
    tasks_.resize(tasks.size());
    for (size_t i = 0; i < tasks.size(); ++i) {
        tasks_[i].duration = tasks[i].duration;
        tasks_[i].kind = std::move(tasks[i].kind);
    }
}

int BatchProgress::runningAtOnce() const
{
    const int ongoingTasks = static_cast<int>(
        std::count_if(tasks_.begin(), tasks_.end(), [this](const Task& t) { return ongoing(t); }));
    // The converter is taken to fill free lanes from waiting tasks. With 3 lanes, 1 running and 4
    // waiting, this gives min(5, 3) = 3. The max with running() keeps the count from falling below
    // the tasks actually reported running.
    return std::max(std::min(ongoingTasks, lanes_), running());
}

void BatchProgress::advance(Clock::time_point now)
{
    // While paused, lastEvent_ does not move; resume resets it, so the paused span never becomes a
    // step.
    if (paused_)
        return;
    // Steps that are zero, negative, or longer than the silence limit are dropped. lastEvent_
    // still moves forward, so the next step starts from here.
    const int64_t step = duration_cast<microseconds>(now - lastEvent_).count();
    if (step > 0 && step <= kSilenceUs) {
        runningTime_ += step;
        // Each running microsecond adds cores over tasks at once: with 8 cores and 4 tasks, a
        // 500,000 us step adds 1,000,000 core-microseconds.
        if (const int atOnce = runningAtOnce(); atOnce > 0)
            shareTime_ += static_cast<double>(step) * cores_ / atOnce;
    }
    lastEvent_ = std::max(lastEvent_, now);
}

void BatchProgress::pause(Clock::time_point now)
{
    // Advancing first counts the time up to the pause before the clock stops.
    advance(now);
    paused_ = true;
}

void BatchProgress::resume(Clock::time_point now)
{
    if (!paused_)
        return;
    paused_ = false;
    lastEvent_ = now;
}

// A task's pace counts from the moment its lane freed up (the batch's start
// for the first ones), so that its start-up belongs to it.
void BatchProgress::begin(Task& task)
{
    task.state = State::Running;
    // The default start is now; the oldest unclaimed freed lane, if any, replaces it. Its
    // converted is 0, so all of the task's media counts toward its pace.
    task.first = {runningTime_, shareTime_, task.converted};
    if (!freedLanes_.empty()) {
        task.first = freedLanes_.front();
        freedLanes_.pop_front();
    }
    // Restarting the samples at the start moment lets recentRate measure from when the lane was
    // taken.
    task.samples = {task.first};
}

void BatchProgress::progress(int task, int64_t converted, int64_t duration, Clock::time_point now)
{
    if (!valid(task))
        return;
    Task& t = tasks_[task];
    if (!ongoing(t))
        return;
    advance(now);
    // A report without a positive duration keeps the planned one.
    if (duration > 0)
        t.duration = duration;
    t.converted = std::max<int64_t>(converted, 0);
    if (t.state == State::Waiting)
        begin(t);
    // Set only once, at the first report that reaches the duration; after-media time is measured
    // from here.
    if (!t.completeAt && t.duration > 0 && t.converted >= t.duration)
        t.completeAt = shareTime_;
    const Sample sample{runningTime_, shareTime_, t.converted};
    // runningTime_ never decreases, so replacing a sample taken at the same time keeps the
    // samples' times strictly increasing. recentRate relies on this when it divides by the gap
    // between two samples.
    if (t.samples.back().runningTime == sample.runningTime)
        t.samples.back() = sample;
    else
        t.samples.push_back(sample);
    // Keep one sample at or before the window's start, so that the rate
    // spans the whole window once there is that much.
    while (t.samples.size() > 2 && t.samples[1].runningTime <= sample.runningTime - kWindowUs)
        t.samples.pop_front();
}

void BatchProgress::ended(int task, End end, Clock::time_point now)
{
    if (!valid(task))
        return;
    Task& t = tasks_[task];
    if (!ongoing(t))
        return;
    advance(now);
    // A task that finished before its first report ran all the same.
    if (t.state == State::Waiting && (end == End::Finished || end == End::Incomplete))
        begin(t);
    // Only a task that was Running held a lane; a Waiting task that failed or stopped frees none.
    if (t.state == State::Running)
        freedLanes_.push_back({runningTime_, shareTime_, 0});
    switch (end) {
    case End::Finished:
    case End::Incomplete:
        // What the last reports did not show was converted too; of a source
        // that ends short, nothing is left to convert.
        if (t.duration > 0)
            t.converted = std::max(t.converted, t.duration);
        t.state = end == End::Finished ? State::Finished : State::Incomplete;
        {
            // Example: the task started at share time 2e6, completed its media at 10e6 and ended
            // at 11e6. That gives 9e6 of share time and 1e6 after its media. A task never marked
            // complete adds 0 after its media.
            const Pace whole{t.converted - t.first.converted, shareTime_ - t.first.shareTime,
                             shareTime_ - t.completeAt.value_or(shareTime_), 1};
            finishedPaces_[t.kind].add(whole);
            finishedPace_.add(whole);
        }
        break;
    // Failed and stopped tasks add nothing to the finished paces, so their partial speed never
    // informs estimates.
    case End::Failed: t.state = State::Failed; break;
    case End::Stopped: t.state = State::Stopped; break;
    }
    t.samples.clear();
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
    // Unknown durations count as the integer average of the known ones: 60 s and 90 s give 75 s.
    // With none known, the result is 0.
    return known == 0 ? 0 : sum / known;
}

int64_t BatchProgress::remaining(const Task& task) const
{
    // Clamped so a task that converted past its counted duration has 0 left, not a negative
    // amount.
    return std::max<int64_t>(countedDuration(task) - task.converted, 0);
}

std::optional<double> BatchProgress::recentRate(const std::deque<Sample>& samples)
{
    if (samples.size() < 2)
        return std::nullopt;
    const Sample& last = samples.back();
    // The first sample may lie a little before the window: interpolate to
    // its start when it does.
    Sample first = samples.front();
    // Only the front sample can lie before the window, because progress drops older ones. Example:
    // last at 100 s, front at 30 s, next at 50 s gives a start at 40 s, so part is 0.5, halfway
    // between front and next.
    if (first.runningTime < last.runningTime - kWindowUs) {
        const Sample& next = samples[1];
        const int64_t start = last.runningTime - kWindowUs;
        const double part = static_cast<double>(start - first.runningTime) / (next.runningTime - first.runningTime);
        first = {start, first.shareTime + part * (next.shareTime - first.shareTime),
                 first.converted + static_cast<int64_t>(part * (next.converted - first.converted))};
    }
    // A span under 3 s gives no rate of its own; rateFor then borrows one.
    if (last.runningTime - first.runningTime < kLeastUs)
        return std::nullopt;
    return Pace{last.converted - first.converted, last.shareTime - first.shareTime}.rate();
}

BatchProgress::Pace BatchProgress::paceOf(const Task& task) const
{
    if (task.state != State::Running || task.samples.empty())
        return {};
    // A task gives nothing to the totals until it has run long enough since its lane took it.
    if (task.samples.back().runningTime - task.first.runningTime < kLeastUs)
        return {};
    return {task.converted - task.first.converted, task.samples.back().shareTime - task.first.shareTime};
}

BatchProgress::Paces BatchProgress::paces() const
{
    Paces paces{finishedPaces_, finishedPace_};
    for (const Task& t : tasks_) {
        const Pace pace = paceOf(t);
        // Every task's kind gets an entry, even with an empty pace; its rate() is then none, and
        // rateFor falls through to the batch.
        paces.byKind[t.kind].add(pace);
        paces.all.add(pace);
    }
    return paces;
}

std::optional<double> BatchProgress::rateFor(const Task& task, const Paces& paces) const
{
    if (task.state == State::Running) {
        if (const std::optional<double> own = recentRate(task.samples))
            return own;
    }
    if (auto kind = paces.byKind.find(task.kind); kind != paces.byKind.end()) {
        if (const std::optional<double> rate = kind->second.rate())
            return rate;
    }
    return paces.all.rate();
}

std::optional<double> BatchProgress::workLeft(const Task& task, const Paces& known) const
{
    const Pace* kind = nullptr;
    // Time after media is borrowed only from a pace with finished tasks, because it is divided by
    // their count. Otherwise it counts as 0.
    if (auto found = known.byKind.find(task.kind); found != known.byKind.end() && found->second.finished > 0)
        kind = &found->second;
    else if (known.all.finished > 0)
        kind = &known.all;
    // Example: 4e6 of after-media time over 2 finished tasks averages 2e6. A task that completed
    // 0.5e6 ago has 1.5e6 left.
    const double sinceComplete = task.completeAt ? shareTime_ - *task.completeAt : 0;
    const double afterMedia = kind ? std::max(kind->afterMedia / kind->finished - sinceComplete, 0.0) : 0.0;
    const int64_t media = remaining(task);
    // With all media converted, only the tail remains, and no rate is needed.
    if (media == 0)
        return afterMedia;
    const std::optional<double> rate = rateFor(task, known);
    if (!rate)
        return std::nullopt;
    // Media over the rate gives core-microseconds: 30e6 us of media at 0.5 per core-microsecond
    // needs 60e6.
    return static_cast<double>(media) / *rate + afterMedia;
}

// The running tasks go on; the waiting ones take the lanes that free up,
// in order.
std::optional<std::vector<double>> BatchProgress::endings(const Paces& known) const
{
    std::vector<int> order;
    std::vector<double> work;
    // Running tasks come first, then waiting ones, each in index order. This is the order
    // playLanes receives, with the count of those already running.
    for (const State state : {State::Running, State::Waiting}) {
        for (size_t i = 0; i < tasks_.size(); ++i) {
            if (tasks_[i].state != state)
                continue;
            // A single ongoing task with no counted duration makes the whole estimate unknown.
            if (countedDuration(tasks_[i]) <= 0)
                return std::nullopt;
            const std::optional<double> left = workLeft(tasks_[i], known);
            if (!left)
                return std::nullopt;
            order.push_back(static_cast<int>(i));
            work.push_back(*left);
        }
    }
    const std::vector<double> ends = playLanes(work, static_cast<size_t>(running()), lanes_, cores_);
    // Ended tasks keep 0.
    std::vector<double> byTask(tasks_.size(), 0.0);
    for (size_t i = 0; i < order.size(); ++i)
        byTask[static_cast<size_t>(order[i])] = ends[i];
    return byTask;
}

std::optional<double> BatchProgress::fraction() const
{
    if (tasks_.empty())
        return 1.0;
    int64_t total = 0;
    int64_t left = 0;
    for (const Task& t : tasks_) {
        // total includes ended tasks, but they add nothing to left, so a failed task counts as
        // done here.
        total += countedDuration(t);
        if (ongoing(t))
            left += remaining(t);
    }
    if (total <= 0)
        return allEnded() ? std::optional<double>(1.0) : std::nullopt;
    return 1.0 - static_cast<double>(left) / static_cast<double>(total);
}

std::optional<double> BatchProgress::convertedFraction() const
{
    const std::optional<double> through = fraction();
    if (!through || tasks_.empty())
        return through;
    int64_t total = 0;
    int64_t lost = 0;
    for (const Task& t : tasks_) {
        total += countedDuration(t);
        if (t.state == State::Failed || t.state == State::Stopped)
            lost += countedDuration(t);
    }
    // This is reached only when every task has ended, and tasks() is not zero here.
    if (total <= 0)
        return static_cast<double>(finished()) / tasks();
    // Example: a fraction of 0.8 with 45 of 225 lost gives 0.8 - 0.2 = 0.6.
    return std::max(*through - static_cast<double>(lost) / static_cast<double>(total), 0.0);
}

namespace {

std::optional<int> wholePercent(std::optional<double> share)
{
    if (!share)
        return std::nullopt;
    // 0.1 * 100 is 9.999...: a hair above it still counts as 10.
    return static_cast<int>(std::floor(*share * 100 + 1e-9));
}

}  // namespace

std::optional<int> BatchProgress::percent() const
{
    return wholePercent(fraction());
}

std::optional<int> BatchProgress::convertedPercent() const
{
    return wholePercent(convertedFraction());
}

std::optional<int64_t> BatchProgress::secondsLeft() const
{
    if (allEnded())
        return 0;
    const std::optional<std::vector<double>> ends = endings(paces());
    if (!ends)
        return std::nullopt;
    // The batch ends when its latest task does; tasks_ is not empty here because an ongoing task
    // remains.
    return wholeSeconds(*std::max_element(ends->begin(), ends->end()));
}

// When the others' work is not known yet, the task goes on at the share it
// has now.
std::optional<int64_t> BatchProgress::taskSecondsLeft(int task) const
{
    if (!valid(task))
        return std::nullopt;
    const Task& t = tasks_[task];
    // Only a running task with its own known duration gets a figure.
    if (t.state != State::Running || t.duration <= 0)
        return std::nullopt;
    const Paces known = paces();
    if (const std::optional<std::vector<double>> ends = endings(known))
        return wholeSeconds((*ends)[static_cast<size_t>(task)]);
    const std::optional<double> work = workLeft(t, known);
    if (!work)
        return std::nullopt;
    // Core-microseconds times the tasks at once, over cores, gives microseconds: 60e6 with 2 tasks
    // on 8 cores is 15e6 us, so 15 s.
    return wholeSeconds(*work * runningAtOnce() / cores_);
}

bool BatchProgress::allEnded() const
{
    return std::none_of(tasks_.begin(), tasks_.end(), [this](const Task& t) { return ongoing(t); });
}

int BatchProgress::count(State state) const
{
    return static_cast<int>(
        std::count_if(tasks_.begin(), tasks_.end(), [state](const Task& t) { return t.state == state; }));
}

}  // namespace run
