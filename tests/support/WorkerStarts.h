#pragma once
// A stand-in for the worker program, quorvinxvid-worker, that records every
// start of the program and then runs the real one (from QVX_BIN_DIR): a
// test counts how often the converter started the program and in which
// mode ("--server", "--worker"), independently of how fast anything runs.
//
// It can also stand in for the server, and hold workers back: a test then
// decides when a task can end, however fast or slow the machine is.

#include <string>
#include <vector>

namespace testsupport {

struct WorkerStandIn {
    // Shell commands run in place of the real program's --server, with the
    // converter's channel as standard input ("exit 0": no server offered,
    // so each task starts the program); empty: the real server.
    std::string server;
    // From this --worker start on (1: the first), each waits, before it
    // reads anything of its task, until release(); 0: none waits.
    int heldFrom = 0;
};

class WorkerStarts {
public:
    // Writes the stand-in into `folder` under the worker program's name.
    explicit WorkerStarts(const std::string& folder, const WorkerStandIn& standIn = {});

    struct Start {
        long pid;          // the program keeps it: the stand-in execs it
        std::string mode;  // its first argument
    };
    std::vector<Start> starts() const;
    // How many starts were in `mode`.
    int count(const std::string& mode) const;
    // The process id of the last server started, or 0.
    long serverPid() const;
    // Lets the held workers, and all later ones, run.
    void release();

private:
    std::string record_;
    std::string released_;  // a file that exists once released
};

}  // namespace testsupport
