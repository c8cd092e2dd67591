// The converter's own room: the task list and its checks, the batch's
// state (start, stop, pause, resume) and the lanes, which take tasks in
// index order and try again a worker that could not start. One task's run
// is TaskRun.cpp's; what the owner and the lanes share, with its locking,
// is described in ConverterState.h.

#include "engine/Converter.h"

#include "engine/base/FailureSentence.h"
#include "engine/base/QuotedPath.h"
#include "engine/base/SameFile.h"
#include "engine/convert/ConverterState.h"
#include "engine/convert/OutputChecks.h"
#include "engine/convert/SourceCheck.h"
#include "engine/convert/TaskRun.h"
#include "engine/convert/WorkerProcess.h"
#include "engine/convert/WorkerProtocol.h"
#include "engine/convert/WorkerServer.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <system_error>

namespace engine {

// All state the lanes share lives in ConverterState, which is built from the dispatcher and the
// OnProgress and OnTerminate members.
Converter::Converter(Dispatcher& dispatcher)
    : dispatcher_(dispatcher), state_(std::make_unique<ConverterState>(dispatcher, OnProgress, OnTerminate))
{
}

// Stop(true) returns only once the batch is Idle and its notifications are delivered. Joining
// comes after it, because a std::thread that is still joinable when destroyed ends the program.
Converter::~Converter()
{
    Stop(true);
    joinLanes();
}

void Converter::SetLogger(Logger* logger)
{
    std::lock_guard lock(state_->mutex);
    state_->logger = logger;
}

void Converter::SetThreadPriority(TThreadPriority priority)
{
    std::lock_guard lock(state_->mutex);
    state_->priority = priority;
}

// Zero or a negative value falls back to 500 ms.
void Converter::SetProgressInterval(int milliseconds)
{
    std::lock_guard lock(state_->mutex);
    state_->progressInterval = milliseconds > 0 ? milliseconds : 500;
}

// Keeps both the English sentence and the facts it came from, and returns false so that callers
// can write return fail(...).
bool Converter::fail(const TaskFailure& facts)
{
    lastError_ = failureSentence(facts);
    lastFailure_ = facts;
    return false;
}

// Returns true, after recording BatchRunning or BatchStopping with the operation's wording as the
// detail, whenever the batch is not Idle.
bool Converter::refuseWhileRunning(const char* operation)
{
    std::lock_guard lock(state_->mutex);
    if (state_->batch == BatchState::Idle)
        return false;
    fail({.kind = state_->batch == BatchState::Stopping ? FailureKind::BatchStopping : FailureKind::BatchRunning,
          .detail = operation});
    return true;
}

bool Converter::LoadAVLib(const std::string& path)
{
    if (refuseWhileRunning("load the media libraries"))
        return false;
    // Cleared first, so any failure below leaves Start refusing with LibrariesMissing.
    loaded_ = false;
    std::string reason;
    // Searches the given path and the running program's folder. An empty result comes with its
    // reason filled in.
    std::string worker = findWorker({path, runningProgramFolder()}, reason);
    if (worker.empty())
        return fail({.kind = FailureKind::LibrariesMissing, .file = path, .reason = reason});
    // The server loads the libraries: that it gets ready shows they work.
    if (!server_ || worker != workerPath_ || server_->gone()) {
        // Reached when there is no server, when the worker found is a different one, or when the
        // server has gone. The old server is released before the new one starts.
        server_.reset();
        Result<std::unique_ptr<WorkerServer>> started = WorkerServer::start(worker);
        if (!started)
            return fail({.kind = FailureKind::LibrariesMissing,
                         .file = worker,
                         .systemError = started.systemError(),
                         .reason = started.error()});
        server_ = std::move(*started);
    }
    workerPath_ = worker;
    loaded_ = true;
    lastError_.clear();
    lastFailure_ = {};
    return true;
}

int Converter::TaskCount() const
{
    return static_cast<int>(state_->tasks.size());
}

TThreadPriority Converter::ThreadPriority() const
{
    return state_->priority;
}

int Converter::ProgressInterval() const
{
    return state_->progressInterval;
}

// Reads nothing of the file: what it holds is the worker's to find out, and
// a source that is no media fails its task with the reason.
int Converter::AddTask(const std::string& fileName, const TInputOptions& options)
{
    if (refuseWhileRunning("add a task"))
        return -1;
    // The source check's facts become this call's failure. On success the returned index is the
    // task's position, and removing an earlier task later shifts it down.
    if (Result<int64_t> checked = checkSourceFile(fileName); !checked) {
        fail(checked.failure().facts);
        return -1;
    }
    auto task = std::make_unique<ListedTask>();
    task->input = options;
    task->input.FileName = fileName;
    std::lock_guard lock(state_->mutex);
    state_->tasks.push_back(std::move(task));
    return static_cast<int>(state_->tasks.size()) - 1;
}

// Any earlier output or refusal is cleared first. A refused output is returned as a failure and
// also kept on the task, so that a batch started anyway ends that task with the same facts.
bool Converter::SetOutputFile(int taskIndex, const std::string& fileName, const TOutputOptions& options)
{
    if (refuseWhileRunning("change a task's output"))
        return false;
    // A negative index, or one past the end, fails with NoSuchTask and carries the index as its
    // detail.
    if (taskIndex < 0 || taskIndex >= TaskCount())
        return fail({.kind = FailureKind::NoSuchTask, .detail = std::to_string(taskIndex)});
    ListedTask& task = *state_->tasks[taskIndex];
    task.output.reset();
    task.outputRefused.reset();
    // The checks run in order: empty name, then the output folder, then whether the output is the
    // source itself. The first one that fails becomes the refusal.
    if (fileName.empty())
        task.outputRefused = TaskFailure{FailureKind::OutputNotSet, task.input.FileName};
    else if (Result<void> folder = checkOutputFolder(fileName); !folder)
        task.outputRefused = folder.failure().facts;
    else if (sameFile(fileName, task.input.FileName))
        task.outputRefused = TaskFailure{FailureKind::OutputIsSource, fileName};
    if (task.outputRefused)
        return fail(*task.outputRefused);
    task.output = options;
    task.output->FileName = fileName;
    return true;
}

bool Converter::RemoveTask(int taskIndex)
{
    if (refuseWhileRunning("remove a task"))
        return false;
    if (taskIndex < 0 || taskIndex >= TaskCount())
        return fail({.kind = FailureKind::NoSuchTask, .detail = std::to_string(taskIndex)});
    // Lanes of the finished batch are joined before the list changes. refuseWhileRunning has
    // already made sure the batch is Idle.
    joinLanes();
    std::lock_guard lock(state_->mutex);
    // Every later index shifts down by one: removing task 1 of three makes the old task 2 the new
    // task 1.
    state_->tasks.erase(state_->tasks.begin() + taskIndex);
    state_->notifications.dropProgress();  // figures of the old numbering
    return true;
}

bool Converter::ClearTasks()
{
    if (refuseWhileRunning("clear the tasks"))
        return false;
    joinLanes();
    std::lock_guard lock(state_->mutex);
    state_->tasks.clear();
    state_->notifications.dropProgress();
    return true;
}

std::string Converter::TaskSourceFile(int taskIndex) const
{
    if (taskIndex < 0 || taskIndex >= TaskCount())
        return {};
    return state_->tasks[taskIndex]->input.FileName;
}

// Once finalOutput has been set, it wins over the name asked for. The result is empty when the
// task has no output.
std::string Converter::TaskOutputFile(int taskIndex) const
{
    std::lock_guard lock(state_->mutex);
    if (taskIndex < 0 || taskIndex >= static_cast<int>(state_->tasks.size()))
        return {};
    const ListedTask& task = *state_->tasks[taskIndex];
    if (!task.finalOutput.empty())
        return task.finalOutput;
    return task.output ? task.output->FileName : std::string();
}

bool Converter::Running() const
{
    std::lock_guard lock(state_->mutex);
    return state_->batch != BatchState::Idle;
}

bool Converter::Stopping() const
{
    std::lock_guard lock(state_->mutex);
    return state_->batch == BatchState::Stopping;
}

bool Converter::Paused() const
{
    std::lock_guard lock(state_->mutex);
    return state_->paused;
}

bool Converter::Preview() const
{
    std::lock_guard lock(state_->mutex);
    return state_->preview;
}

// Returns 0 when the index is out of range or the task has no worker at that moment.
long Converter::WorkerProcessId(int taskIndex) const
{
    std::lock_guard lock(state_->mutex);
    if (taskIndex < 0 || taskIndex >= static_cast<int>(state_->tasks.size()) || !state_->tasks[taskIndex]->worker)
        return 0;
    return state_->tasks[taskIndex]->worker->pid();
}

// The checks run in order: stopping, running, libraries loaded, tasks present. Only then are the
// old lanes joined and new ones started.
bool Converter::Start(int threadCount)
{
    {
        std::lock_guard lock(state_->mutex);
        if (state_->batch == BatchState::Stopping)
            return fail({FailureKind::BatchStopping});
        if (state_->batch == BatchState::Running)
            return fail({FailureKind::BatchRunning});
    }
    if (!loaded_)
        return fail({FailureKind::LibrariesMissing});
    if (state_->tasks.empty())
        return fail({FailureKind::NoTasks});
    joinLanes();
    // A server that has gone is replaced here, on the owner's thread: the
    // workers it makes are children of this thread (see WorkerServer.h).
    if (server_ && server_->gone()) {
        Result<std::unique_ptr<WorkerServer>> started = WorkerServer::start(workerPath_);
        // A failed restart leaves no server at all rather than the one that has gone, and each
        // task then starts its own worker.
        server_ = started ? std::move(*started) : nullptr;
        if (!server_)
            state_->log(4,
                        "Each task starts its own worker: " + (started ? std::string("no worker server") : started.error()));
    }

    // Lists this process's open descriptors: before the lock is taken.
    const int lanes = std::min({std::max(threadCount, 1), static_cast<int>(state_->tasks.size()), workersThatFit()});
    // The lane count is at least one and no more than the tasks or the workers that fit. For
    // example, threadCount 8 with 3 tasks and room for 10 workers gives 3 lanes, and threadCount 0
    // gives 1.
    std::lock_guard lock(state_->mutex);
    // Every task becomes Waiting again, including those that ended in an earlier batch, and loses
    // the final output and retry count of that batch.
    for (auto& task : state_->tasks) {
        task->state = TaskState::Waiting;
        task->paused = false;
        task->stopAsked = false;
        task->finalOutput.clear();
        task->startRetries = 0;
    }
    state_->batch = BatchState::Running;
    // The batch works from this copy of overwrite_.
    state_->overwrite = overwrite_;
    state_->lanes = lanes;
    state_->paused = false;
    state_->endedTasks = 0;
    // Lanes are created while the lock is held, so each one blocks on the mutex until every task
    // has been reset and Start has released it.
    for (int i = 0; i < lanes; ++i) {
        try {
            lanes_.emplace_back([this] { laneLoop(); });
        } catch (const std::system_error& error) {
            if (!lanes_.empty())
                break;  // the lanes there are share the work
            state_->batch = BatchState::Idle;
            for (auto& task : state_->tasks)
                task->state = TaskState::Ready;
            // Reached only when the very first lane cannot be created: the batch is undone and its
            // tasks are set back to Ready.
            return fail({.systemError = error.code().value(), .detail = "start", .reason = error.what()});
        }
    }
    lastError_.clear();
    lastFailure_ = {};
    return true;
}

// Only a Running batch moves to Stopping. Waiting tasks end at once as not converted, and running
// ones are marked and their workers collected.
void Converter::Stop(bool waitFor)
{
    std::vector<std::shared_ptr<WorkerProcess>> toldToStop;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->batch == BatchState::Running) {
            state_->batch = BatchState::Stopping;
            state_->paused = false;
            for (size_t i = 0; i < state_->tasks.size(); ++i) {
                ListedTask& task = *state_->tasks[i];
                if (task.state == TaskState::Waiting)
                    state_->endTaskLocked(static_cast<int>(i), {static_cast<int32_t>(i), false, false, {}});
                else if (task.state == TaskState::Running)
                    if (auto worker = askToStopLocked(task))
                        toldToStop.push_back(std::move(worker));
            }
            // Wakes lanes that are waiting to retry a worker start, so they see that the batch is
            // no longer Running.
            state_->laneWakeUp.notify_all();
        }
    }
    // The stop commands are sent after the mutex is released.
    for (const auto& worker : toldToStop)
        worker->send(protocol::commandLine(protocol::Command::Stop));
    // With waitFor, waits through the dispatcher until the batch is Idle and every queued
    // notification has been delivered.
    if (waitFor)
        dispatcher_.waitPumping([this] {
            {
                std::lock_guard lock(state_->mutex);
                if (state_->batch != BatchState::Idle)
                    return false;
            }
            // The batch's end is queued by now: it is among those counted.
            return state_->notifications.allDelivered();
        });
}

// Marks the task as asked to stop and continues its worker if paused; the
// worker to send the stop command to, once the lock is released.
std::shared_ptr<WorkerProcess> Converter::askToStopLocked(ListedTask& task)
{
    task.stopAsked = true;
    task.killAt = std::chrono::steady_clock::now() + stopGracePeriod;
    // A suspended worker is continued first, since a suspended process cannot read the stop
    // command.
    if (task.worker && task.paused) {
        task.worker->resume();
        task.paused = false;
    }
    return task.worker;
}

// Does nothing unless the batch is Running. It suspends each running worker not already paused.
void Converter::Pause()
{
    std::lock_guard lock(state_->mutex);
    if (state_->batch != BatchState::Running)
        return;
    for (auto& task : state_->tasks) {
        if (task->state == TaskState::Running && task->worker && !task->paused) {
            task->worker->suspend();
            task->paused = true;
        }
    }
    state_->paused = true;
}

// Unlike Pause, this acts in any batch state. It clears every task's paused flag and resumes only
// the tasks that have a worker.
void Converter::Resume()
{
    std::lock_guard lock(state_->mutex);
    for (auto& task : state_->tasks) {
        if (task->paused && task->worker)
            task->worker->resume();
        task->paused = false;
    }
    state_->paused = false;
}

// Stores the setting in the shared state and sends it to each worker running now, after the lock
// is released.
void Converter::SetPreview(bool on)
{
    std::vector<std::shared_ptr<WorkerProcess>> running;
    {
        std::lock_guard lock(state_->mutex);
        state_->preview = on;
        for (auto& task : state_->tasks) {
            if (task->state == TaskState::Running && task->worker)
                running.push_back(task->worker);
        }
    }
    for (const auto& worker : running)
        worker->send(protocol::commandLine(on ? protocol::Command::PreviewOn : protocol::Command::PreviewOff));
}

// Blocks until every lane thread returns, which happens once no runnable task is left or the batch
// is no longer Running.
void Converter::joinLanes()
{
    for (std::thread& lane : lanes_)
        lane.join();
    lanes_.clear();
}

// Called with the mutex held. It marks the lowest-indexed Waiting task as Running and returns its
// index, or returns -1 when the batch is not Running or no task is waiting.
int Converter::takeNextTaskLocked()
{
    if (state_->batch != BatchState::Running)
        return -1;
    for (size_t i = 0; i < state_->tasks.size(); ++i) {
        if (state_->tasks[i]->state == TaskState::Waiting) {
            state_->tasks[i]->state = TaskState::Running;
            return static_cast<int>(i);
        }
    }
    return -1;
}

// A worker that could not start for want of resources is tried again: when
// another worker has ended, or with none running after a pause. Any other
// reason ends the task; a stop asked meanwhile ends it as stopped.
void Converter::startFailedLocked(std::unique_lock<std::mutex>& lock, int index, const WorkerLaunch& launch)
{
    ListedTask& task = *state_->tasks[index];
    if (task.stopAsked) {
        state_->endTaskLocked(index, {index, false, false, {}});
        return;
    }
    // With other workers running, a task waits for one of them to end, however many times it has
    // already been retried.
    const bool othersRunning = state_->runningWorkers > 0;
    if (launch.lackOfResources && (othersRunning || task.startRetries < startRetries)) {
        task.state = TaskState::Waiting;  // taken again in index order
        auto stopping = [this] { return state_->batch != BatchState::Running; };
        if (othersRunning) {
            const int ended = state_->endedWorkers;
            // Wakes once endedWorkers differs from the count read here, meaning some worker has
            // ended, or once the batch leaves Running.
            state_->laneWakeUp.wait(lock, [&] { return state_->endedWorkers != ended || stopping(); });
        } else {
            // With nothing running, the pause doubles on each try: firstStartRetryPause, then
            // twice it, then four times it, until startRetries tries have been used.
            state_->laneWakeUp.wait_for(lock, firstStartRetryPause * (1 << task.startRetries), stopping);
            ++task.startRetries;
        }
        // The task is left Waiting, so the next takeNextTaskLocked in any lane picks it up in
        // index order.
        return;
    }
    // Any other launch failure, or a lack of resources after the last retry with nothing running,
    // ends the task as failed with the launch's error and facts.
    state_->endTaskLocked(index, {index, false, true, launch.error, launch.facts});
}

// Loops past tasks that have no output: each one ends as failed, with its kept refusal or with
// OutputNotSet, and the next Waiting task is tried.
int Converter::takeRunnableTask()
{
    for (;;) {
        std::lock_guard lock(state_->mutex);
        const int index = takeNextTaskLocked();
        if (index < 0)
            return -1;
        const ListedTask& task = *state_->tasks[index];
        if (task.output)
            return index;
        const TaskFailure facts = task.outputRefused.value_or(TaskFailure{FailureKind::OutputNotSet, task.input.FileName});
        state_->endTaskLocked(index, {index, false, true, failureSentence(facts), facts});
    }
}

// Launches the next task's worker while task finishing is still converting. The worker comes back
// through worker and waits for Go. Any trouble puts the task back to Waiting, or ends it when a
// stop was asked, so the ordinary path handles it in its turn.
std::unique_ptr<TaskRun> Converter::prepareNext(int finishing, std::shared_ptr<WorkerProcess>& worker)
{
    int index = -1;
    {
        std::lock_guard lock(state_->mutex);
        index = takeNextTaskLocked();
        if (index < 0)
            return nullptr;
        if (!state_->tasks[index]->output) {
            state_->tasks[index]->state = TaskState::Waiting;  // ended by the ordinary path, in its turn
            return nullptr;
        }
    }
    auto run = std::make_unique<TaskRun>(*state_, index, workerPath_, server_.get(), finishing);
    WorkerLaunch started = run->launch();
    worker = run->handOver(started, true);
    if (!worker) {
        // The unused worker and its claim are released before the lock is taken.
        started.worker.reset();
        started.claim.reset();
        std::lock_guard lock(state_->mutex);
        ListedTask& task = *state_->tasks[index];
        if (task.stopAsked)
            state_->endTaskLocked(index, {index, false, false, {}});
        else
            task.state = TaskState::Waiting;  // tried again, and its failure handled, by the ordinary path
        return nullptr;
    }
    if (!started.notice.empty())
        state_->log(4, started.notice);
    return run;
}

// Each pass either sends Go to the worker prepared during the previous task, or takes a runnable
// task and launches its worker. It then runs that task to the end. A failed launch goes through
// startFailedLocked, which may wait and leave the task for another try.
void Converter::laneLoop()
{
    using Clock = std::chrono::steady_clock;
    std::unique_ptr<TaskRun> prepared;
    std::shared_ptr<WorkerProcess> preparedWorker;
    // How long the lane had no task converting between its tasks.
    std::optional<Clock::time_point> lastEnd;
    Clock::duration idle{};
    int tasks = 0;
    for (;;) {
        std::unique_ptr<TaskRun> run = std::move(prepared);
        std::shared_ptr<WorkerProcess> worker = std::move(preparedWorker);
        if (run) {
            // This worker was started and opened its source while the previous task converted. Go
            // lets it begin.
            worker->send(protocol::commandLine(protocol::Command::Go));
        } else {
            const int index = takeRunnableTask();
            if (index < 0)
                break;
            run = std::make_unique<TaskRun>(*state_, index, workerPath_, server_.get());
            WorkerLaunch started = run->launch();
            worker = run->handOver(started);
            if (!worker) {
                // A worker started as the batch was stopped gets no task. Ending
                // it and removing its claim happen outside the lock.
                started.worker.reset();
                started.claim.reset();
                std::unique_lock lock(state_->mutex);
                startFailedLocked(lock, index, started);
                // After a retry wait, the next task taken may be this same one again.
                continue;
            }
            if (!started.notice.empty())
                state_->log(4, started.notice);
        }
        // The next task's worker starts and opens its source while this
        // task converts, and waits; the lane tells it to go at this one's end.
        run->finish(*worker, [&] {
            // The guard keeps preparation to one next task per run, even if finish calls back more
            // than once.
            if (!prepared)
                prepared = prepareNext(run->index(), preparedWorker);
        });
        worker.reset();
        ++tasks;
        // readyAtNs is read as steady-clock nanoseconds, and 0 adds no idle time. A task ready 40
        // ms after the previous one ended adds 40 ms. A prepared task that was ready earlier gives
        // a negative gap, which adds nothing.
        const Clock::time_point began{std::chrono::nanoseconds(run->readyAtNs())};
        if (lastEnd && run->readyAtNs() > 0)
            idle += std::max(Clock::duration{}, began - *lastEnd);
        lastEnd = Clock::now();
    }
    // Logged at level 5, and only for lanes that converted two or more tasks.
    if (tasks > 1)
        state_->log(5, "A lane converted " + std::to_string(tasks) + " tasks and waited " +
                           std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(idle).count()) +
                           " ms between them");
}

}  // namespace engine
