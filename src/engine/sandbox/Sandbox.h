#pragma once
// The confinement of the code that reads files the user got from anywhere:
// a task's worker, the probe, the preview player's decoding. Once its
// files are known, such a process (or thread) confines itself, in this
// order:
//
//  1. no new privileges (PR_SET_NO_NEW_PRIVS): nothing it starts can gain
//     rights, and the two steps below need it;
//  2. Landlock, at the best ABI the kernel offers: it may read the files
//     in `Rules::readFiles` and, in `Rules::writeFolder`, read, write,
//     create, rename and remove its own files; nothing else of the file
//     system, no TCP (ABI 4), no abstract socket or signal outside itself
//     (ABI 6);
//  3. a seccomp filter of the system calls a decoder, filter, encoder and
//     muxer make (SyscallFilter.h); any other call is refused.
//
// A whole process also loses its core dumps and gets a memory limit that
// no normal task reaches (ResourceLimits.h).
//
// A refused system call ends a process: the refusal is written, with the
// call's name, where `Refusal` says (the converter's channel, standard
// error), and the process exits. A thread of a process that must go on
// (the window's player) is refused the call with EPERM instead, and the
// call's name is kept for the thread (lastRefusedCall()).
//
// A kernel without Landlock or without seccomp leaves that step out: the
// result says which, for the caller to log.
//
// POSIX and Linux only; a Windows port replaces the sandbox folder.

#include "engine/base/Result.h"

#include <string>
#include <vector>

namespace engine::sandbox {

struct Rules {
    std::vector<std::string> readFiles;  // the files it reads; a missing one is left out
    std::string writeFolder;             // where it makes its own files; empty: nowhere
};

// How a confined process reports a refused call before it ends: `text`,
// with each "{call}" replaced by the call's name, in one write to `fd`.
struct Refusal {
    int fd = 2;
    std::string text;
    int exitStatus = 1;
};

// What was put in place.
struct Confined {
    int landlockAbi = 0;   // 0: the kernel offers no Landlock
    bool seccomp = false;  // false: the kernel offers no seccomp filter
    // What the kernel lacks, in a sentence for the log; empty when nothing.
    std::string missing() const;
};

// Looks up, ahead of time, what the report of a refused call needs (the
// calls' names). A process that forks confined copies of itself calls it
// once, so that its copies need not; confineProcess does it otherwise.
void prepareConfinement();

// Confines the calling process, every thread of it. Call it while the
// calling thread is the only one, or while the others are a waiting
// CompanionThread. Fails (unconfined then, or partly) only on an error
// the kernel should not give; the caller ends the task with it.
Result<Confined> confineProcess(const Rules& rules, const Refusal& refusal);

// Confines the calling thread and the threads it starts later; the
// process's other threads are not. A refused call fails with EPERM.
Result<Confined> confineThread(const Rules& rules);

// The name of the last system call refused to the calling thread; empty
// when none was.
std::string lastRefusedCall();

// The other thread of a worker that runs its task on a second thread: it
// waits in serve() until the task's thread confines the process, takes on
// the same file-system rules, and returns (also when the task's thread
// goes on unconfined: leaveUnconfined()). One per process, made before the
// task's thread starts.
class CompanionThread {
public:
    CompanionThread();
    ~CompanionThread();
    CompanionThread(const CompanionThread&) = delete;
    CompanionThread& operator=(const CompanionThread&) = delete;

    void serve();
};

// Tells a waiting CompanionThread that the process stays unconfined.
void leaveUnconfined();

}  // namespace engine::sandbox
