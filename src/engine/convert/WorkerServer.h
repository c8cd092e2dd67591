#pragma once
// The worker server: one process of the worker program, started once by a
// converter, that has loaded the media libraries and runs no thread. For
// each task it makes a worker as a copy of itself (a fork: no new program,
// no second loading of the libraries, a few milliseconds instead of a
// hundred), and makes that copy a child of the converter, not of itself
// (clone's CLONE_PARENT). The converter then supervises a forked worker
// exactly as one it started itself: it waits for it, reaps it, stops,
// continues and kills it by its process id, which stays its own until it
// is reaped. The worker's standard channels are the converter's, passed
// along with the request (see ServerChannel.h).
//
// The server runs in a process group of its own, so a terminal's Ctrl-C or
// hang-up does not reach it, and ends when its channel ends: when the
// converter lets go of it or dies. Each worker runs in a group of its own.
// POSIX only (Linux: CLONE_PARENT); a Windows port starts a process per
// task instead.

#include "engine/TaskRecords.h"
#include "engine/base/Result.h"
#include "engine/convert/UniqueFd.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>

namespace engine {

class WorkerServer {
public:
    // Starts `program --server` and waits for it to be ready. A failure
    // says why it does not serve (the media libraries cannot be used, the
    // program cannot run); null when the program offers no server (it
    // ended at once with status 0): each task then starts the program
    // itself.
    static Result<std::unique_ptr<WorkerServer>> start(const std::string& program);
    // Ends the server and reaps it; the workers it made run on.
    ~WorkerServer();
    WorkerServer(const WorkerServer&) = delete;
    WorkerServer& operator=(const WorkerServer&) = delete;

    // Makes a worker whose standard input, output and error are `input`,
    // `output` and `errors`, at `priority`: a child process of this
    // process, in a process group of its own and at `priority` by the time
    // its id is returned. Its process id, or a failure with the errno value:
    // short of resources (isLackOfResources), try again later; for any other
    // reason the server has gone. Any thread may call it.
    Result<pid_t> makeWorker(int input, int output, int errors, TThreadPriority priority);

    // True once the server has ended or stopped answering; it makes no more
    // workers then.
    bool gone();
    pid_t pid() const { return pid_; }

    // How long the server may take to get ready, and to answer a request.
    static constexpr std::chrono::seconds startDeadline{30};
    static constexpr std::chrono::seconds answerDeadline{10};

private:
    WorkerServer(pid_t pid, UniqueFd channel) : pid_(pid), channel_(std::move(channel)) {}
    void endLocked();

    std::mutex mutex_;
    const pid_t pid_;
    UniqueFd channel_;
    bool gone_ = false;
    bool reaped_ = false;
};

}  // namespace engine
