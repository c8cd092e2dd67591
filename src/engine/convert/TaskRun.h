#pragma once
// One task's run, on the lane that took it from the list:
//   launch      starts a worker process and claims the task's output name
//               (OutputClaim.h), noting whether a failure was for want of
//               descriptors, processes or memory and may pass;
//   handOver    registers the worker and the claim with the task (paused if
//               the batch is) and sends the worker the task;
//   finish      supervises the worker until it exits (its progress to the
//               notifications, its log lines to the logger, a kill once a
//               stop's grace period has run out), words the outcome (the
//               worker's own report, a stop, or an abnormal end with the
//               last lines the worker wrote on its error channel), lets go
//               of worker and claim and ends the task.
// What to do when launch or handOver gives no worker (try again, or end
// the task) is the lane's, in Converter.cpp.
//
// Locking. A run has no lock of its own: the task's run state and the
// batch's counters are the converter's, under its mutex (ConverterState.h),
// which a run takes for bookkeeping only. Starting the worker, claiming the
// name, sending the task block, reading the worker's output, waiting for
// its exit and removing what it left behind all happen without it; the
// exited worker is reaped under it. Progress goes to the notification
// queue, which locks inside. While a run's worker is registered, the owner
// may signal it and send it commands (under the mutex, or holding the
// worker's shared pointer); the lane alone reads it and waits for it.

#include "engine/TaskRecords.h"
#include "engine/convert/OutputClaim.h"
#include "engine/convert/TranscodeRecords.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {

struct ConverterState;
class WorkerProcess;
class WorkerServer;

// A task's worker as a run started it, with the claim of its output name.
struct WorkerLaunch {
    std::shared_ptr<WorkerProcess> worker;
    std::optional<OutputClaim> claim;
    TaskFailure facts;             // why no worker runs
    std::string error;             // the same as the task's sentence
    bool lackOfResources = false;  // out of descriptors, processes or memory: may work later
    std::string notice;            // for the log: the output went to another name
};

class TaskRun {
public:
    // Task `index` of `state` has been taken by the calling lane and has an
    // output. The worker program and the server stay while a batch runs.
    // `predecessor`: the lane's task that is finishing as this one is
    // prepared, or -1; it does not count as a busy lane.
    TaskRun(ConverterState& state, int index, const std::string& workerPath, WorkerServer* server, int predecessor = -1);

    int index() const { return index_; }

    // Without the lock.
    WorkerLaunch launch();
    // The registered worker, or null, leaving `started` as it was, when
    // there is no worker or the task was asked to stop meanwhile. A `held`
    // worker opens its source and output and waits for Command::Go.
    std::shared_ptr<WorkerProcess> handOver(WorkerLaunch& started, bool held = false);
    // Returns once the task has ended and its end is on its way to the
    // owner. `onConverting` runs (on the calling thread, without the lock)
    // once the worker has begun converting.
    void finish(WorkerProcess& worker, const std::function<void()>& onConverting = {});
    // When the worker began converting (the monotonic clock, nanoseconds);
    // 0 when it never did. Known after finish().
    int64_t readyAtNs() const { return readyAtNs_; }

private:
    struct Outcome {
        TTerminateInfo info;
        std::string outputPath;  // where the worker put a finished output
    };
    Outcome supervise(WorkerProcess& worker, const std::function<void()>& onConverting);
    ThreadBudget budgetLocked() const;

    ConverterState& state_;
    const int index_;
    const std::string& workerPath_;
    WorkerServer* const server_;
    const int predecessor_;
    int64_t readyAtNs_ = 0;
};

}  // namespace engine
