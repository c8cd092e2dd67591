#pragma once
// What the converter's owner and its lanes share: the task list, each task
// with the state of its run, the batch's state, and the settings a lane
// reads as it hands a task over. Converter.cpp keeps the list, the batch
// and the lanes; TaskRun.cpp moves one running task through its run;
// NotificationQueue.h takes what either tells the owner.
//
// Locking. `mutex` guards every field here but the notification queue,
// which locks inside. Converter.cpp and TaskRun.cpp hold it only for
// bookkeeping and signals: no process is started, no folder is listed, no
// file is created or removed and nothing is written to a worker while it
// is held. A worker is reaped under it, once it has exited, and the owner
// signals workers (pause, resume) under it, so that no signal reaches a
// process that took a reaped worker's id. A worker's input has a lock of
// its own (WorkerProcess.h); a lane takes it, under the mutex, as it
// registers a new worker, so that the task block reaches the worker before
// any command the owner sends it later. The owner, the only writer of the
// settings and of the list itself, reads them without the lock.

#include "engine/Dispatcher.h"
#include "engine/TaskRecords.h"
#include "engine/convert/NotificationQueue.h"
#include "engine/convert/OutputClaim.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Logger;
class WorkerProcess;

enum class BatchState { Idle, Running, Stopping };
enum class TaskState { Ready, Waiting, Running, Ended };

// One task of the list, with its worker while it runs.
struct ListedTask {
    TInputOptions input;
    std::optional<TOutputOptions> output;
    std::optional<TaskFailure> outputRefused;  // why SetOutputFile refused the output
    TaskState state = TaskState::Ready;
    // Shared with the owner while it sends the worker a command outside
    // the lock.
    std::shared_ptr<WorkerProcess> worker;
    bool paused = false;
    bool stopAsked = false;
    std::chrono::steady_clock::time_point killAt;
    std::optional<OutputClaim> claim;  // while its worker runs
    std::string finalOutput;           // where the finished (or incomplete) output went
    int startRetries = 0;              // with no other worker running
};

struct ConverterState {
    ConverterState(Dispatcher& dispatcher, const NotificationQueue::ProgressHandler& onProgress,
                   const NotificationQueue::TerminateHandler& onTerminate)
        : notifications(dispatcher, onProgress, onTerminate)
    {
    }

    // Ends a task and, once every task has ended, the batch; the owner is
    // told of each. Under the mutex.
    void endTaskLocked(int index, const TTerminateInfo& info);
    // A line for the logger, if one is set: from the calling thread, or
    // from a worker's thread as the worker reported it. Takes the mutex.
    void log(int level, const std::string& message);
    void log(uint64_t threadId, int level, const std::string& message);

    mutable std::mutex mutex;

    // Settings: the owner writes them under the mutex.
    Logger* logger = nullptr;
    TThreadPriority priority = TThreadPriority::tpNormal;
    int progressInterval = 500;
    bool preview = false;

    std::vector<std::unique_ptr<ListedTask>> tasks;

    // The batch.
    BatchState batch = BatchState::Idle;
    bool paused = false;
    bool overwrite = false;  // the owner's setting when the batch started
    int lanes = 0;           // of the running batch
    int endedTasks = 0;
    int runningWorkers = 0;
    int endedWorkers = 0;                // counts up; a lane waiting to retry a start watches it
    std::condition_variable laneWakeUp;  // a worker ended, or the batch is stopping

    NotificationQueue notifications;
};

}  // namespace engine
