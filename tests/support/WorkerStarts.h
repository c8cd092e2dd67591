#pragma once
// A stand-in for the worker program, quorvinxvid-worker, that records every
// start of the program and then runs the real one (from QVX_BIN_DIR): a
// test counts how often the converter started the program and in which
// mode ("--server", "--worker"), independently of how fast anything runs.

#include <string>
#include <vector>

namespace testsupport {

class WorkerStarts {
public:
    // Writes the stand-in into `folder` under the worker program's name.
    explicit WorkerStarts(const std::string& folder);

    struct Start {
        long pid;          // the program keeps it: the stand-in execs it
        std::string mode;  // its first argument
    };
    std::vector<Start> starts() const;
    // How many starts were in `mode`.
    int count(const std::string& mode) const;
    // The process id of the last server started, or 0.
    long serverPid() const;

private:
    std::string record_;
};

}  // namespace testsupport
