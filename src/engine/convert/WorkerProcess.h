#pragma once
// One worker process of the converter, a child of the converter's own: a
// fork of the worker server (see WorkerServer.h), or the worker program
// started for this task when no server runs. Its standard input is a
// socket the converter writes to, its standard output and error are pipes
// the converter reads. It runs in a process group of its own, so a
// terminal's Ctrl-C or hang-up reaches only the converter, which stops its
// workers cleanly.
// POSIX only; a Windows port replaces this file.

#include "engine/TaskRecords.h"
#include "engine/base/Result.h"
#include "engine/convert/UniqueFd.h"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace engine {

class WorkerServer;

class WorkerProcess {
public:
    // Starts a worker at `priority` (see WorkerPriority.h): made by `server`
    // unless there is none or it has gone, else `program --worker`. A
    // failure carries the errno value behind it.
    static Result<std::unique_ptr<WorkerProcess>> start(const std::string& program, WorkerServer* server,
                                                        TThreadPriority priority);
    // Kills the process if it still runs, reaps it and closes the channels.
    ~WorkerProcess();
    WorkerProcess(const WorkerProcess&) = delete;
    WorkerProcess& operator=(const WorkerProcess&) = delete;

    pid_t pid() const { return pid_; }

    // Writers of the worker's input take turns, one whole message each, so
    // that lines from two threads never mix. A turn may be taken before the
    // text is ready: whoever sends next waits until it is given back.
    using InputTurn = std::unique_lock<std::mutex>;
    InputTurn takeInputTurn() { return InputTurn(inputMutex_); }
    // Writes to the worker's input, in the caller's turn or after waiting
    // for one; false when the worker no longer reads it. It blocks while the
    // worker does not read and its input is full.
    bool send(const InputTurn& turn, std::string_view text);
    bool send(std::string_view text) { return send(takeInputTurn(), text); }

    void suspend();  // SIGSTOP
    void resume();   // SIGCONT
    void kill();     // SIGKILL

    // Waits up to `timeoutMs` for output and appends what arrived to `out`
    // and `err`. False once both output channels have ended.
    bool read(int timeoutMs, std::string& out, std::string& err);

    // Waits until the process has ended, without reaping it: until reap(),
    // signals sent to it cannot reach another process that took its id.
    void waitForExit();
    // Reaps the ended process and returns its wait status.
    int reap();

private:
    WorkerProcess() = default;

    // The lane thread reads and waits. The owner signals under the
    // converter's lock, which the lane also holds when it reaps, so no
    // signal reaches a process that took the id of a reaped worker.
    pid_t pid_ = -1;
    bool reaped_ = false;
    int status_ = 0;
    std::mutex inputMutex_;  // a turn at writing to input_
    UniqueFd input_;
    UniqueFd output_;
    UniqueFd errors_;
};

// How many workers may run at once as far as this process's file
// descriptors go: each takes some for its channels and its output claim,
// and a reserve stays for the rest of the program (running out of them
// would break more than a worker's start). At least 1.
int workersThatFit();

// Whether a worker that could not start for this errno value may start
// later: out of descriptors, processes or memory.
bool isLackOfResources(int systemError);

// "exited with status 3", "was killed by signal 9 (Killed)".
std::string describeWaitStatus(int status);

}  // namespace engine
