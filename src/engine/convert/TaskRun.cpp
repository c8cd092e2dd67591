#include "engine/convert/TaskRun.h"

#include "engine/Logger.h"
#include "engine/base/FailureSentence.h"
#include "engine/base/QuotedPath.h"
#include "engine/base/SameFile.h"
#include "engine/convert/ConverterState.h"
#include "engine/convert/ThreadBudget.h"
#include "engine/convert/WorkerProcess.h"
#include "engine/convert/WorkerProtocol.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace engine {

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

TaskRun::TaskRun(ConverterState& state, int index, const std::string& workerPath, WorkerServer* server, int predecessor)
    : state_(state), index_(index), workerPath_(workerPath), server_(server), predecessor_(predecessor)
{
}

WorkerLaunch TaskRun::launch()
{
    std::string wanted;
    std::string source;
    std::vector<std::string> sources;
    TThreadPriority priority;
    bool overwrite;
    {
        std::lock_guard lock(state_.mutex);
        wanted = state_.tasks[index_]->output->FileName;
        source = state_.tasks[index_]->input.FileName;
        for (const auto& task : state_.tasks)
            sources.push_back(task->input.FileName);
        priority = state_.priority;
        overwrite = state_.overwrite;
    }
    WorkerLaunch launch;
    int systemError = 0;
    if (Result<std::unique_ptr<WorkerProcess>> started = WorkerProcess::start(workerPath_, server_, priority)) {
        launch.worker = std::move(*started);
    } else {
        systemError = started.systemError();
        launch.facts = {
            .kind = FailureKind::WorkerStartFailed, .file = source, .systemError = systemError, .reason = started.error()};
        launch.error = failureSentence(launch.facts);
    }
    if (launch.worker) {
        if (Result<OutputClaim> claim = OutputClaim::make(wanted, overwrite, sources)) {
            launch.claim = std::move(*claim);
        } else {
            launch.worker.reset();
            systemError = claim.systemError();
            launch.facts = claim.failure().facts;
            // The claim's sentence is about the output; the task's names the source too.
            launch.error = "Cannot convert " + quotedPath(source) + ": " + claim.error();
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

// The task block is sent after the lock is released, in the worker's first
// input turn, which is taken before: a command the owner sends once it can
// see the worker comes after the task.
std::shared_ptr<WorkerProcess> TaskRun::handOver(WorkerLaunch& started, bool held)
{
    std::unique_lock lock(state_.mutex);
    ListedTask& task = *state_.tasks[index_];
    if (!started.worker || task.stopAsked)
        return nullptr;
    task.worker = std::move(started.worker);
    task.claim = std::move(started.claim);
    ++state_.runningWorkers;
    // A worker that starts while the batch is paused (another task ended
    // meanwhile) starts paused too.
    if (state_.paused) {
        task.worker->suspend();
        task.paused = true;
    }
    protocol::TaskRequest request;
    request.input = task.input;
    request.output = *task.output;
    request.output.FileName = task.claim->target().path;
    request.target = task.claim->target();
    request.settings.progressIntervalMs = state_.progressInterval;
    request.settings.threads = budgetLocked();
    // Lines the logger would drop are not sent at all.
    request.settings.logLevel = state_.logger ? state_.logger->LogLevel() : 0;
    request.preview = state_.preview;
    request.hold = held;
    std::shared_ptr<WorkerProcess> worker = task.worker;
    WorkerProcess::InputTurn turn = worker->takeInputTurn();
    lock.unlock();
    worker->send(turn, protocol::taskBlock(request));
    return worker;
}

// How many threads the task may use, from how busy the batch's lanes are
// as it starts.
ThreadBudget TaskRun::budgetLocked() const
{
    LaneLoad load;
    load.cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    load.lanes = state_.lanes;
    for (size_t i = 0; i < state_.tasks.size(); ++i) {
        const int other = static_cast<int>(i);
        if (state_.tasks[i]->state == TaskState::Running && other != index_ && other != predecessor_)
            ++load.othersRunning;
        else if (state_.tasks[i]->state == TaskState::Waiting)
            ++load.waitingBehind;
    }
    return threadBudget(load);
}

// Letting go of the ended worker and of its claim removes whatever the
// worker left behind (it was killed, or died) before the task's end is told.
void TaskRun::finish(WorkerProcess& worker, const std::function<void()>& onConverting)
{
    const Outcome outcome = supervise(worker, onConverting);
    std::shared_ptr<WorkerProcess> ended;
    std::optional<OutputClaim> claim;
    {
        std::lock_guard lock(state_.mutex);
        ListedTask& task = *state_.tasks[index_];
        ended = std::move(task.worker);
        claim = std::move(task.claim);
        task.paused = false;
    }
    const std::string claimed = claim->target().path;
    ended.reset();
    claim.reset();
    std::lock_guard lock(state_.mutex);
    if (outcome.info.Finished || outcome.info.Incomplete)
        state_.tasks[index_]->finalOutput = outcome.outputPath.empty() ? claimed : outcome.outputPath;
    --state_.runningWorkers;
    ++state_.endedWorkers;
    state_.laneWakeUp.notify_all();
    state_.endTaskLocked(index_, outcome.info);
}

TaskRun::Outcome TaskRun::supervise(WorkerProcess& worker, const std::function<void()>& onConverting)
{
    std::string sourceName;
    {
        std::lock_guard lock(state_.mutex);
        sourceName = state_.tasks[index_]->input.FileName;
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
                info.TaskIndex = index_;
                info.FileIndex = 0;
                info.FrameNumber = static_cast<int32_t>(p.frameNumber);
                info.FPS = static_cast<int32_t>(p.fps + 0.5);
                info.Quality = p.quality;
                info.BitRate = p.bitRate;
                info.CurrentSize = p.currentSize;
                info.CurrentDuration = p.currentDuration;
                info.TotalDuration = p.totalDuration;
                state_.notifications.postProgress(info);
                break;
            }
            case protocol::WorkerMessage::Kind::Log: state_.log(message->threadId, message->level, message->text); break;
            case protocol::WorkerMessage::Kind::End: reported = message->result; break;
            case protocol::WorkerMessage::Kind::Ready:
                readyAtNs_ = message->readyAtNs;
                if (onConverting)
                    onConverting();
                break;
            }
        }
        if (errors.size() > 16384)
            errors.erase(0, errors.size() - 8192);
        if (!open)
            break;
        std::lock_guard lock(state_.mutex);
        const ListedTask& task = *state_.tasks[index_];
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
        std::lock_guard lock(state_.mutex);
        stopAsked = state_.tasks[index_]->stopAsked;
        status = worker.reap();
    }
    Outcome outcome;
    outcome.info.TaskIndex = index_;
    // A worker that reported its end has done its work (a finished output is
    // already in place), whatever happened while it exited.
    if (reported) {
        outcome.info.Finished = reported->finished;
        outcome.info.Incomplete = reported->incomplete;
        outcome.info.Exception = reported->failed;
        const bool told = reported->failed || reported->incomplete;
        outcome.info.ExceptionMsg = told ? reported->error : std::string();
        outcome.info.Failure = told ? reported->failure : TaskFailure{};
        outcome.outputPath = reported->outputPath;
        return outcome;
    }
    if (stopAsked) {
        // Asked to stop and killed after the grace period (or died while
        // stopping): a stopped task, not a failure.
        return outcome;
    }
    TaskFailure facts{.kind = FailureKind::WorkerEnded, .file = sourceName, .reason = describeWaitStatus(status)};
    if (std::string tail = lastLines(errors, 3); !tail.empty())
        facts.reason += "\n" + tail;
    outcome.info.Exception = true;
    outcome.info.ExceptionMsg = failureSentence(facts);
    outcome.info.Failure = std::move(facts);
    return outcome;
}

}  // namespace engine
