#pragma once
// The converter (the role of the FFVCL component): a list of tasks, one
// source and one output each, converted as a batch, several at once.
//
// Threads and processes. Every method is called on the owner's thread (the
// thread that owns the Dispatcher). Start(n) opens up to n lanes; a lane is
// a supervising thread that takes the next waiting task in index order,
// runs it in a worker process (spoken to over a line protocol, see
// convert/WorkerProtocol.h), forwards its progress and log lines, ends it, and
// takes the next one. A worker that crashes, hangs past a stop or is killed
// ends only its own task, with an error.
//
// A lane never waits for a worker to start: once its worker has begun
// converting, the lane takes its next task and starts that one's worker,
// which opens its source and output and then waits until the lane has seen
// the first task end and tells it to go. Each task gets a thread budget
// (convert/ThreadBudget.h) from how busy the lanes are as it starts.
//
// The workers come from the worker server that LoadAVLib starts: one
// process of the worker program that has loaded the media libraries once
// and forks a worker per task, each a child of this process (see
// convert/WorkerServer.h). So a task pays a fork, not the start of a program that
// links the media libraries. When the server has gone, each task starts the
// worker program itself, and the next Start starts a new server.
//
// The converter itself reads no media: AddTask checks only that the source
// is a file that can be read (see convert/SourceCheck.h), and a source that is not
// media fails its task with the worker's reason. Where the file's
// description is shown, the caller probes it (AVProbe).
//
// Notifications reach the owner through the dispatcher's post(), in the
// order the converter raised them: OnProgress at most once per progress
// interval per task (when the owner falls behind, the newest figures of a
// task replace those not yet delivered), the logger's OnLog once per line,
// and OnTerminate once per task and then once for the batch (TaskIndex -1).
// A task's progress and log lines all come before its OnTerminate.
//
// The re-entrancy rule: a lane never waits for the owner, so every handler
// may call back into the converter, Stop(true) included, and a handler may
// run a nested event loop (a modal message box) in which further
// notifications are delivered. A notification counts as delivered once its
// handler has been entered: Stop(true) called inside a handler waits for
// the tasks and for the notifications behind the current one, never for
// the handler it was called from. Handlers that must not overlap (one
// message box after another) queue the notifications on their side.
//
// Outputs. A lane claims the task's output name before its worker starts
// (see convert/OutputClaim.h): an existing file there is replaced only when
// overwrite is on, and never when it is the source of any task of the list;
// a name that is taken, by a file or another running task of this or
// another program, gives way to the first free numbered name. The worker
// writes a temporary file of the task's own and moves it into place when
// finished; whichever of worker and converter outlives the other removes
// that file and the placeholder when the task does not finish.
//
// No more lanes open than this process has file descriptors for. A worker
// that still cannot be started for want of descriptors, processes or
// memory is tried again when another worker has ended, so fewer run at
// once; with none running, a few times after short pauses. Only then does
// its task fail.
//
// Pause suspends the workers running at that moment (SIGSTOP), Resume
// continues them. Stop ends waiting tasks at once, resumes paused workers,
// asks running ones to stop and kills those that have not ended after a
// grace period. While a stop is in progress Pause is ignored and Start is
// refused; ClearTasks, RemoveTask, AddTask and SetOutputFile are refused
// while a batch runs.
//
// Inside, the converter has three rooms, each with its own note on
// locking: the task list, the batch's state and the lanes (Converter.cpp,
// with what they share in convert/ConverterState.h), one task's run from its
// worker's start to its end (convert/TaskRun.h), and the notifications on
// their way to the owner (convert/NotificationQueue.h). The queries
// (Running(), Paused() and the like) take the shared mutex, which is only
// ever held for bookkeeping and signals.

#include "engine/Dispatcher.h"
#include "engine/TaskRecords.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class Logger;
class WorkerProcess;
class WorkerServer;
class TaskRun;
struct ConverterState;
struct ListedTask;
struct WorkerLaunch;

class Converter {
public:
    explicit Converter(Dispatcher& dispatcher);
    // Stops a running batch and waits for it.
    ~Converter();
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Notifications; run on the owner's thread.
    std::function<void(const TProgressInfo&)> OnProgress;
    std::function<void(const TTerminateInfo&)> OnTerminate;
    // Where the workers' log lines go; none: they are dropped.
    void SetLogger(Logger* logger);

    // Finds the worker program, first in `path`, then beside the running
    // program, and starts the worker server, which checks that the media
    // libraries are usable. Refused while a batch runs.
    bool LoadAVLib(const std::string& path);
    bool AVLibLoaded() const { return loaded_; }
    const std::string& WorkerPath() const { return workerPath_; }

    // The new task's index, or -1 with the reason in LastErrMsg() when the
    // source is not a file that can be read.
    int AddTask(const std::string& fileName, const TInputOptions& options);
    // Attaches the output; false with the reason in LastErrMsg() when the
    // folder is missing or cannot be written, or the output is the source.
    bool SetOutputFile(int taskIndex, const std::string& fileName, const TOutputOptions& options);
    // Later tasks move down by one.
    bool RemoveTask(int taskIndex);
    bool ClearTasks();
    int TaskCount() const;
    // The source file of a task, or "".
    std::string TaskSourceFile(int taskIndex) const;
    // Where a finished task's output is: the output file that was set, or
    // the free numbered name it went to when that one was taken.
    std::string TaskOutputFile(int taskIndex) const;

    // Starts every task, up to threadCount at once; false with the reason
    // in LastErrMsg() when no batch can start.
    bool Start(int threadCount);
    // With waitFor: returns once every task has ended and every notification
    // raised so far has been delivered, keeping the owner's queue running.
    // Safe inside a notification handler (see the re-entrancy rule above).
    void Stop(bool waitFor);
    void Pause();
    void Resume();
    // True from Start until the batch-end notification was raised.
    bool Running() const;
    bool Stopping() const;
    bool Paused() const;

    TThreadPriority ThreadPriority() const;
    void SetThreadPriority(TThreadPriority priority);
    // Whether a batch may replace older files at its output names (never
    // its sources); off at first. Read by Start.
    bool Overwrite() const { return overwrite_; }
    void SetOverwrite(bool on) { overwrite_ = on; }
    bool Preview() const;
    // Shows or hides the frames being converted, running tasks included.
    void SetPreview(bool on);
    int ProgressInterval() const;
    void SetProgressInterval(int milliseconds);

    const std::string& LastErrMsg() const { return lastError_; }
    // LastErrMsg() as a kind and its facts, for a caller that words it itself.
    const TaskFailure& LastFailure() const { return lastFailure_; }

    // The process id of the worker running a task, or 0.
    long WorkerProcessId(int taskIndex) const;

    // How long a worker asked to stop may take before it is killed.
    static constexpr std::chrono::seconds stopGracePeriod{5};
    // How often a task whose worker cannot start while no other runs is
    // tried again; the pauses double from the first.
    static constexpr int startRetries = 5;
    static constexpr std::chrono::milliseconds firstStartRetryPause{100};

private:
    // Sets LastErrMsg() and LastFailure() from the facts; false.
    bool fail(const TaskFailure& facts);
    bool refuseWhileRunning(const char* operation);
    void joinLanes();
    // The lanes (see above): each takes the next waiting task in index
    // order and runs it, until none is left or the batch is stopping.
    void laneLoop();
    // The next task with an output for this lane, or -1 when none is left.
    int takeRunnableTask();
    // The lane's next task, its worker started and holding while the
    // lane's task `finishing` converts; null (the task left to the ordinary
    // path) when there is none or its worker cannot start now.
    std::unique_ptr<TaskRun> prepareNext(int finishing, std::shared_ptr<WorkerProcess>& worker);
    int takeNextTaskLocked();
    void startFailedLocked(std::unique_lock<std::mutex>& lock, int index, const WorkerLaunch& launch);
    std::shared_ptr<WorkerProcess> askToStopLocked(ListedTask& task);

    Dispatcher& dispatcher_;

    // The owner's. The lanes read workerPath_ and server_, which change
    // only while no batch runs.
    bool loaded_ = false;
    std::string workerPath_;
    std::unique_ptr<WorkerServer> server_;
    std::string lastError_;
    TaskFailure lastFailure_;
    bool overwrite_ = false;
    std::vector<std::thread> lanes_;

    // Shared with the lanes (convert/ConverterState.h).
    std::unique_ptr<ConverterState> state_;
};

// Where a converter finds its worker program: the first of a list of
// folders that holds it as a program that can be run.
inline constexpr const char* workerProgramName = "quorvinxvid-worker";
// The folder of the running executable, or "" when it cannot be told.
std::string runningProgramFolder();
// The worker's path, or "" with the reason. Empty folder names are skipped.
std::string findWorker(const std::vector<std::string>& folders, std::string& reason);

// Whether new files can be made in `folder`: nothing when they can,
// otherwise why not (it does not exist, is no folder, or refuses a new
// file: the check makes one and removes it again).
std::optional<TaskFailure> outputFolderProblem(const std::string& folder);

}  // namespace engine
