#include "engine/Converter.h"

#include "engine/Logger.h"
#include "engine/base/QuotedPath.h"
#include "engine/base/SameFile.h"
#include "engine/convert/OutputChecks.h"
#include "engine/convert/SourceCheck.h"
#include "engine/convert/WorkerProcess.h"
#include "engine/convert/WorkerProtocol.h"
#include "engine/convert/WorkerServer.h"
#include "engine/convert/OutputClaim.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <system_error>
#include <sys/wait.h>
#include <unistd.h>

namespace engine {

// How a worker's task ended, as the lane saw it.
struct TaskOutcome {
    TTerminateInfo info;
    std::string outputPath;  // where the worker put a finished output
};

struct Converter::Task {
    TInputOptions input;
    std::optional<TOutputOptions> output;
    std::string outputError;  // why SetOutputFile refused the output
    TaskFailure outputFacts;  // the same as a kind
    TaskState state = TaskState::Ready;
    // Shared with the owner while it sends the worker a command outside
    // the lock.
    std::shared_ptr<WorkerProcess> worker;
    bool paused = false;
    bool stopAsked = false;
    std::chrono::steady_clock::time_point killAt;
    std::optional<OutputClaim> claim;  // while its worker runs
    std::string finalOutput;           // where the finished output went
    int startRetries = 0;              // with no other worker running
};

// A task's worker as a lane started it, with the claim of its output name.
struct Converter::Launch {
    std::shared_ptr<WorkerProcess> worker;
    std::optional<OutputClaim> claim;
    std::string error;             // why no worker runs
    TaskFailure facts;             // the same as a kind
    bool lackOfResources = false;  // out of descriptors, processes or memory: may work later
    std::string notice;            // for the log: the output went to another name
};

namespace {

// The last few lines a worker wrote on its error channel, for the message
// of a task whose worker died.
std::string lastLines(const std::string& text, size_t count)
{
    std::vector<std::string> lines;
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos)
            end = text.size();
        if (end > begin)
            lines.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    std::string tail;
    for (size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i)
        tail += (tail.empty() ? "" : "\n") + lines[i];
    return tail;
}

}  // namespace

Converter::Converter(Dispatcher& dispatcher) : dispatcher_(dispatcher) {}

Converter::~Converter()
{
    Stop(true);
    joinLanes();
}

void Converter::SetLogger(Logger* logger)
{
    std::lock_guard lock(mutex_);
    logger_ = logger;
}

void Converter::SetThreadPriority(TThreadPriority priority)
{
    std::lock_guard lock(mutex_);
    priority_ = priority;
}

void Converter::SetProgressInterval(int milliseconds)
{
    std::lock_guard lock(mutex_);
    progressInterval_ = milliseconds > 0 ? milliseconds : 500;
}

bool Converter::fail(const std::string& reason, const TaskFailure& facts)
{
    lastError_ = reason;
    lastFailure_ = facts;
    return false;
}

bool Converter::refuseWhileRunning(const char* operation)
{
    std::lock_guard lock(mutex_);
    if (batch_ == BatchState::Idle)
        return false;
    fail(std::string("Cannot ") + operation + " while a batch is being converted",
         {batch_ == BatchState::Stopping ? FailureKind::BatchStopping : FailureKind::BatchRunning});
    return true;
}

bool Converter::LoadAVLib(const std::string& path)
{
    if (refuseWhileRunning("load the media libraries"))
        return false;
    loaded_ = false;
    std::string reason;
    std::string worker = findWorker({path, runningProgramFolder()}, reason);
    if (worker.empty())
        return fail("Cannot load the media libraries: " + reason, {FailureKind::LibrariesMissing, path});
    // The server loads the libraries: that it gets ready shows they work.
    if (!server_ || worker != workerPath_ || server_->gone()) {
        server_.reset();
        Result<std::unique_ptr<WorkerServer>> started = WorkerServer::start(worker);
        if (!started)
            return fail("Cannot load the media libraries: " + started.error(),
                        {.kind = FailureKind::LibrariesMissing, .file = worker, .systemError = started.systemError()});
        server_ = std::move(*started);
    }
    workerPath_ = worker;
    loaded_ = true;
    lastError_.clear();
    lastFailure_ = {};
    return true;
}

// Reads nothing of the file: what it holds is the worker's to find out, and
// a source that is no media fails its task with the reason.
int Converter::AddTask(const std::string& fileName, const TInputOptions& options)
{
    if (refuseWhileRunning("add a task"))
        return -1;
    if (Result<int64_t> checked = checkSourceFile(fileName); !checked) {
        fail(checked.error(), checked.failure().facts);
        return -1;
    }
    auto task = std::make_unique<Task>();
    task->input = options;
    task->input.FileName = fileName;
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    return static_cast<int>(tasks_.size()) - 1;
}

bool Converter::SetOutputFile(int taskIndex, const std::string& fileName, const TOutputOptions& options)
{
    if (refuseWhileRunning("change a task's output"))
        return false;
    if (taskIndex < 0 || taskIndex >= TaskCount())
        return fail("No task with index " + std::to_string(taskIndex),
                    {.kind = FailureKind::NoSuchTask, .detail = std::to_string(taskIndex)});
    Task& task = *tasks_[taskIndex];
    task.output.reset();
    task.outputError.clear();
    std::string problem;
    TaskFailure facts;
    if (fileName.empty()) {
        problem = "Cannot convert " + quotedPath(task.input.FileName) + ": no output file name was given";
        facts = {FailureKind::OutputNotSet, task.input.FileName};
    } else if (Result<void> folder = checkOutputFolder(fileName); !folder) {
        problem = "Cannot write " + quotedPath(fileName) + ": " + folder.error();
        facts = folder.failure().facts;
    } else if (sameFile(fileName, task.input.FileName)) {
        problem = "Cannot write " + quotedPath(fileName) + ": it is the task's own source file";
        facts = {FailureKind::OutputIsSource, fileName};
    }
    if (!problem.empty()) {
        task.outputError = problem;
        task.outputFacts = facts;
        return fail(problem, facts);
    }
    task.output = options;
    task.output->FileName = fileName;
    return true;
}

bool Converter::RemoveTask(int taskIndex)
{
    if (refuseWhileRunning("remove a task"))
        return false;
    if (taskIndex < 0 || taskIndex >= TaskCount())
        return fail("No task with index " + std::to_string(taskIndex),
                    {.kind = FailureKind::NoSuchTask, .detail = std::to_string(taskIndex)});
    joinLanes();
    std::lock_guard lock(mutex_);
    tasks_.erase(tasks_.begin() + taskIndex);
    pendingProgress_.clear();  // figures of the old numbering
    return true;
}

bool Converter::ClearTasks()
{
    if (refuseWhileRunning("clear the tasks"))
        return false;
    joinLanes();
    std::lock_guard lock(mutex_);
    tasks_.clear();
    pendingProgress_.clear();
    return true;
}

std::string Converter::TaskSourceFile(int taskIndex) const
{
    if (taskIndex < 0 || taskIndex >= TaskCount())
        return {};
    return tasks_[taskIndex]->input.FileName;
}

std::string Converter::TaskOutputFile(int taskIndex) const
{
    std::lock_guard lock(mutex_);
    if (taskIndex < 0 || taskIndex >= static_cast<int>(tasks_.size()))
        return {};
    const Task& task = *tasks_[taskIndex];
    if (!task.finalOutput.empty())
        return task.finalOutput;
    return task.output ? task.output->FileName : std::string();
}

bool Converter::Running() const
{
    std::lock_guard lock(mutex_);
    return batch_ != BatchState::Idle;
}

bool Converter::Stopping() const
{
    std::lock_guard lock(mutex_);
    return batch_ == BatchState::Stopping;
}

bool Converter::Paused() const
{
    std::lock_guard lock(mutex_);
    return paused_;
}

bool Converter::Preview() const
{
    std::lock_guard lock(mutex_);
    return preview_;
}

long Converter::WorkerProcessId(int taskIndex) const
{
    std::lock_guard lock(mutex_);
    if (taskIndex < 0 || taskIndex >= static_cast<int>(tasks_.size()) || !tasks_[taskIndex]->worker)
        return 0;
    return tasks_[taskIndex]->worker->pid();
}

bool Converter::Start(int threadCount)
{
    {
        std::lock_guard lock(mutex_);
        if (batch_ == BatchState::Stopping)
            return fail("Cannot start: the previous batch is still stopping", {FailureKind::BatchStopping});
        if (batch_ == BatchState::Running)
            return fail("Cannot start: a batch is already being converted", {FailureKind::BatchRunning});
    }
    if (!loaded_)
        return fail("Cannot start: the media libraries are not loaded", {FailureKind::LibrariesMissing});
    if (tasks_.empty())
        return fail("Cannot start: there is no task to convert", {FailureKind::NoTasks});
    joinLanes();
    // A server that has gone is replaced here, on the owner's thread: the
    // workers it makes are children of this thread (see WorkerServer.h).
    if (server_ && server_->gone()) {
        Result<std::unique_ptr<WorkerServer>> started = WorkerServer::start(workerPath_);
        server_ = started ? std::move(*started) : nullptr;
        if (!server_)
            log(4, "Each task starts its own worker: " + (started ? std::string("no worker server") : started.error()));
    }

    // Lists this process's open descriptors: before the lock is taken.
    const int lanes = std::min({std::max(threadCount, 1), static_cast<int>(tasks_.size()), workersThatFit()});
    std::lock_guard lock(mutex_);
    for (auto& task : tasks_) {
        task->state = TaskState::Waiting;
        task->paused = false;
        task->stopAsked = false;
        task->finalOutput.clear();
        task->startRetries = 0;
    }
    batch_ = BatchState::Running;
    batchOverwrite_ = overwrite_;
    paused_ = false;
    endedTasks_ = 0;
    for (int i = 0; i < lanes; ++i) {
        try {
            lanes_.emplace_back([this] { laneLoop(); });
        } catch (const std::system_error& error) {
            if (!lanes_.empty())
                break;  // the lanes there are share the work
            batch_ = BatchState::Idle;
            for (auto& task : tasks_)
                task->state = TaskState::Ready;
            return fail(std::string("Cannot start: ") + error.what(), {.systemError = error.code().value()});
        }
    }
    lastError_.clear();
    lastFailure_ = {};
    return true;
}

void Converter::Stop(bool waitFor)
{
    std::vector<std::shared_ptr<WorkerProcess>> toldToStop;
    {
        std::lock_guard lock(mutex_);
        if (batch_ == BatchState::Running) {
            batch_ = BatchState::Stopping;
            paused_ = false;
            for (size_t i = 0; i < tasks_.size(); ++i) {
                Task& task = *tasks_[i];
                if (task.state == TaskState::Waiting)
                    endTaskLocked(static_cast<int>(i), {static_cast<int32_t>(i), false, false, {}});
                else if (task.state == TaskState::Running)
                    if (auto worker = askToStopLocked(task))
                        toldToStop.push_back(std::move(worker));
            }
            laneWakeUp_.notify_all();
        }
    }
    for (const auto& worker : toldToStop)
        worker->send(protocol::commandLine(protocol::Command::Stop));
    if (waitFor)
        dispatcher_.waitPumping([this] {
            std::lock_guard lock(mutex_);
            return batch_ == BatchState::Idle && pendingNotifications_ == 0;
        });
}

// Marks the task as asked to stop and continues its worker if paused; the
// worker to send the stop command to, once the lock is released.
std::shared_ptr<WorkerProcess> Converter::askToStopLocked(Task& task)
{
    task.stopAsked = true;
    task.killAt = std::chrono::steady_clock::now() + stopGracePeriod;
    if (task.worker && task.paused) {
        task.worker->resume();
        task.paused = false;
    }
    return task.worker;
}

void Converter::Pause()
{
    std::lock_guard lock(mutex_);
    if (batch_ != BatchState::Running)
        return;
    for (auto& task : tasks_) {
        if (task->state == TaskState::Running && task->worker && !task->paused) {
            task->worker->suspend();
            task->paused = true;
        }
    }
    paused_ = true;
}

void Converter::Resume()
{
    std::lock_guard lock(mutex_);
    for (auto& task : tasks_) {
        if (task->paused && task->worker)
            task->worker->resume();
        task->paused = false;
    }
    paused_ = false;
}

void Converter::SetPreview(bool on)
{
    std::vector<std::shared_ptr<WorkerProcess>> running;
    {
        std::lock_guard lock(mutex_);
        preview_ = on;
        for (auto& task : tasks_) {
            if (task->state == TaskState::Running && task->worker)
                running.push_back(task->worker);
        }
    }
    for (const auto& worker : running)
        worker->send(protocol::commandLine(on ? protocol::Command::PreviewOn : protocol::Command::PreviewOff));
}

void Converter::joinLanes()
{
    for (std::thread& lane : lanes_)
        lane.join();
    lanes_.clear();
}

int Converter::takeNextTaskLocked()
{
    if (batch_ != BatchState::Running)
        return -1;
    for (size_t i = 0; i < tasks_.size(); ++i) {
        if (tasks_[i]->state == TaskState::Waiting) {
            tasks_[i]->state = TaskState::Running;
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Starts a worker for a task and claims the task's output name; the lane
// hands the task over once the worker is registered. Runs without the lock.
Converter::Launch Converter::launch(int index)
{
    std::string wanted;
    std::string source;
    std::vector<std::string> sources;
    TThreadPriority priority;
    bool overwrite;
    {
        std::lock_guard lock(mutex_);
        wanted = tasks_[index]->output->FileName;
        source = tasks_[index]->input.FileName;
        for (const auto& task : tasks_)
            sources.push_back(task->input.FileName);
        priority = priority_;
        overwrite = batchOverwrite_;
    }
    Launch launch;
    int systemError = 0;
    if (Result<std::unique_ptr<WorkerProcess>> started = WorkerProcess::start(workerPath_, server_.get(), priority)) {
        launch.worker = std::move(*started);
    } else {
        launch.error = started.error();
        systemError = started.systemError();
        launch.facts = {.kind = FailureKind::WorkerStartFailed, .file = source, .systemError = systemError};
    }
    if (launch.worker) {
        if (Result<OutputClaim> claim = OutputClaim::make(wanted, overwrite, sources)) {
            launch.claim = std::move(*claim);
        } else {
            launch.worker.reset();
            launch.error = claim.error();
            systemError = claim.systemError();
            launch.facts = claim.failure().facts;
        }
    }
    launch.lackOfResources = !launch.worker && isLackOfResources(systemError);
    if (launch.claim && launch.claim->target().path != wanted) {
        bool isSource = std::any_of(sources.begin(), sources.end(),
                                    [&](const std::string& s) { return sameFile(wanted, s); });
        launch.notice = "The output " + quotedPath(wanted) +
                        (isSource ? " is a source of this batch and is not replaced" : " is taken") + "; " +
                        quotedPath(source) + " is converted to " + quotedPath(launch.claim->target().path);
    }
    return launch;
}

// A worker that could not start for want of resources is tried again: when
// another worker has ended, or with none running after a pause. Any other
// reason ends the task; a stop asked meanwhile ends it as stopped.
void Converter::startFailedLocked(std::unique_lock<std::mutex>& lock, int index, const Launch& launch)
{
    Task& task = *tasks_[index];
    if (task.stopAsked) {
        endTaskLocked(index, {index, false, false, {}});
        return;
    }
    const bool othersRunning = runningWorkers_ > 0;
    if (launch.lackOfResources && (othersRunning || task.startRetries < startRetries)) {
        task.state = TaskState::Waiting;  // taken again in index order
        auto stopping = [this] { return batch_ != BatchState::Running; };
        if (othersRunning) {
            const int ended = endedWorkers_;
            laneWakeUp_.wait(lock, [&] { return endedWorkers_ != ended || stopping(); });
        } else {
            laneWakeUp_.wait_for(lock, firstStartRetryPause * (1 << task.startRetries), stopping);
            ++task.startRetries;
        }
        return;
    }
    endTaskLocked(index, {index, false, true, "Cannot convert " + quotedPath(task.input.FileName) + ": " + launch.error,
                          launch.facts});
}

void Converter::laneLoop()
{
    for (;;) {
        int index = -1;
        {
            std::lock_guard lock(mutex_);
            index = takeNextTaskLocked();
            if (index < 0)
                return;
            const Task& task = *tasks_[index];
            if (!task.output) {
                const bool refused = !task.outputError.empty();
                std::string reason = refused
                                         ? task.outputError
                                         : "Cannot convert " + quotedPath(task.input.FileName) + ": no output file was set";
                TaskFailure facts = refused ? task.outputFacts : TaskFailure{FailureKind::OutputNotSet, task.input.FileName};
                endTaskLocked(index, {index, false, true, reason, facts});
                continue;
            }
        }
        Launch started = launch(index);
        std::shared_ptr<WorkerProcess> worker = handOver(index, started);
        if (!worker) {
            // A worker started as the batch was stopped gets no task. Ending
            // it and removing its claim happen outside the lock.
            started.worker.reset();
            started.claim.reset();
            std::unique_lock lock(mutex_);
            startFailedLocked(lock, index, started);
            continue;
        }
        if (!started.notice.empty())
            log(4, started.notice);
        endWorkerTask(index, supervise(index, *worker));
    }
}

// Registers a started worker and its output claim with the task and sends
// the worker the task; null, leaving `started` as it was, when there is no
// worker or the task was asked to stop meanwhile. The task block is sent
// after the lock is released, in the worker's first input turn, which is
// taken before: a command the owner sends once it can see the worker comes
// after the task.
std::shared_ptr<WorkerProcess> Converter::handOver(int index, Launch& started)
{
    std::unique_lock lock(mutex_);
    Task& task = *tasks_[index];
    if (!started.worker || task.stopAsked)
        return nullptr;
    task.worker = std::move(started.worker);
    task.claim = std::move(started.claim);
    ++runningWorkers_;
    // A worker that starts while the batch is paused (another task ended
    // meanwhile) starts paused too.
    if (paused_) {
        task.worker->suspend();
        task.paused = true;
    }
    protocol::TaskRequest request;
    request.input = task.input;
    request.output = *task.output;
    request.output.FileName = task.claim->target().path;
    request.target = task.claim->target();
    request.settings.progressIntervalMs = progressInterval_;
    // Lines the logger would drop are not sent at all.
    request.settings.logLevel = logger_ ? logger_->LogLevel() : 0;
    request.preview = preview_;
    std::shared_ptr<WorkerProcess> worker = task.worker;
    WorkerProcess::InputTurn turn = worker->takeInputTurn();
    lock.unlock();
    worker->send(turn, protocol::taskBlock(request));
    return worker;
}

// Lets go of an ended worker and of its claim, which removes whatever the
// worker left behind (it was killed, or died) before the task's end is told.
void Converter::endWorkerTask(int index, const TaskOutcome& outcome)
{
    std::shared_ptr<WorkerProcess> ended;
    std::optional<OutputClaim> claim;
    {
        std::lock_guard lock(mutex_);
        ended = std::move(tasks_[index]->worker);
        claim = std::move(tasks_[index]->claim);
        tasks_[index]->paused = false;
    }
    const std::string claimed = claim->target().path;
    ended.reset();
    claim.reset();
    std::lock_guard lock(mutex_);
    if (outcome.info.Finished)
        tasks_[index]->finalOutput = outcome.outputPath.empty() ? claimed : outcome.outputPath;
    --runningWorkers_;
    ++endedWorkers_;
    laneWakeUp_.notify_all();
    endTaskLocked(index, outcome.info);
}

void Converter::log(int level, const std::string& message)
{
    log(static_cast<uint64_t>(::gettid()), level, message);
}

void Converter::log(uint64_t threadId, int level, const std::string& message)
{
    Logger* logger = nullptr;
    {
        std::lock_guard lock(mutex_);
        logger = logger_;
    }
    if (logger)
        logger->log(threadId, level, message);
}

TaskOutcome Converter::supervise(int index, WorkerProcess& worker)
{
    std::string sourceName;
    {
        std::lock_guard lock(mutex_);
        sourceName = tasks_[index]->input.FileName;
    }
    protocol::LineBuffer lines;
    std::string errors;
    std::optional<TranscodeResult> reported;
    bool killed = false;

    for (;;) {
        std::string out;
        bool open = worker.read(250, out, errors);
        lines.append(out.data(), out.size());
        while (auto line = lines.nextLine()) {
            auto message = protocol::parseWorkerMessage(*line);
            if (!message)
                continue;
            switch (message->kind) {
            case protocol::WorkerMessage::Kind::Progress: {
                const TranscodeProgress& p = message->progress;
                TProgressInfo info;
                info.TaskIndex = index;
                info.FileIndex = 0;
                info.FrameNumber = static_cast<int32_t>(p.frameNumber);
                info.FPS = static_cast<int32_t>(p.fps + 0.5);
                info.Quality = p.quality;
                info.BitRate = p.bitRate;
                info.CurrentSize = p.currentSize;
                info.CurrentDuration = p.currentDuration;
                info.TotalDuration = p.totalDuration;
                std::lock_guard lock(mutex_);
                postProgressLocked(info);
                break;
            }
            case protocol::WorkerMessage::Kind::Log: log(message->threadId, message->level, message->text); break;
            case protocol::WorkerMessage::Kind::End: reported = message->result; break;
            }
        }
        if (errors.size() > 16384)
            errors.erase(0, errors.size() - 8192);
        if (!open)
            break;
        std::lock_guard lock(mutex_);
        Task& task = *tasks_[index];
        if (task.stopAsked && !killed && std::chrono::steady_clock::now() >= task.killAt) {
            worker.kill();
            killed = true;
        }
    }
    worker.waitForExit();

    bool stopAsked = false;
    int status = 0;
    {
        // The worker has exited, so reaping it does not wait; the lock keeps
        // the owner's signals from reaching a process that took its id.
        std::lock_guard lock(mutex_);
        stopAsked = tasks_[index]->stopAsked;
        status = worker.reap();
    }
    TaskOutcome outcome;
    outcome.info.TaskIndex = index;
    // A worker that reported its end has done its work (a finished output is
    // already in place), whatever happened while it exited.
    if (reported) {
        outcome.info.Finished = reported->finished;
        outcome.info.Exception = reported->failed;
        outcome.info.ExceptionMsg = reported->failed ? reported->error : std::string();
        outcome.info.Failure = reported->failed ? reported->failure : TaskFailure{};
        outcome.outputPath = reported->outputPath;
        return outcome;
    }
    if (stopAsked) {
        // Asked to stop and killed after the grace period (or died while
        // stopping): a stopped task, not a failure.
        return outcome;
    }
    outcome.info.Exception = true;
    outcome.info.ExceptionMsg = "The conversion of " + quotedPath(sourceName) + " ended abnormally: its worker process " +
                                describeWaitStatus(status);
    if (std::string tail = lastLines(errors, 3); !tail.empty())
        outcome.info.ExceptionMsg += "\n" + tail;
    outcome.info.Failure = {FailureKind::WorkerEnded, sourceName};
    return outcome;
}

void Converter::endTaskLocked(int index, const TTerminateInfo& info)
{
    tasks_[index]->state = TaskState::Ended;
    ++endedTasks_;
    postLocked(info);
    if (endedTasks_ == static_cast<int>(tasks_.size())) {
        batch_ = BatchState::Idle;
        paused_ = false;
        postLocked({-1, true, false, {}});
    }
}

// A notification counts as delivered once its handler has been entered, so
// that a Stop(true) inside the handler does not wait for the handler itself.
void Converter::postLocked(TTerminateInfo info)
{
    ++pendingNotifications_;
    dispatcher_.post([this, info = std::move(info)] {
        {
            std::lock_guard lock(mutex_);
            --pendingNotifications_;
        }
        if (OnTerminate)
            OnTerminate(info);
    });
}

// The lane never waits for the owner: the newest figures of a task replace
// those still waiting to be delivered, and one delivery per task is queued
// at a time.
void Converter::postProgressLocked(const TProgressInfo& info)
{
    const bool deliveryQueued = !pendingProgress_.insert_or_assign(info.TaskIndex, info).second;
    if (deliveryQueued)
        return;
    ++pendingNotifications_;
    dispatcher_.post([this, index = info.TaskIndex] {
        std::optional<TProgressInfo> newest;
        {
            std::lock_guard lock(mutex_);
            --pendingNotifications_;
            if (auto found = pendingProgress_.find(index); found != pendingProgress_.end()) {
                newest = found->second;
                pendingProgress_.erase(found);
            }
        }
        if (newest && OnProgress)
            OnProgress(*newest);
    });
}

}  // namespace engine
