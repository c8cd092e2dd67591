#pragma once
// A task's thread priority as the scheduling of its worker process.
// POSIX only; a Windows port replaces WorkerPriority.cpp.

#include "engine/TaskRecords.h"

#include <sys/types.h>

namespace engine {

// The levels are relative to the niceness the program runs at, so that no
// level ever runs a worker above what the user started the program with:
// normal keeps it, lower adds 10 and lowest 19 (capped at 19, the least
// favourable value), idle keeps it and adds SCHED_IDLE.
int workerNice(int programNice, TThreadPriority priority);

// Gives `pid` (0: the calling thread) the scheduling of `priority`,
// relative to the calling thread's own niceness: the program's, which its
// threads and the worker server inherit. Applied before the worker starts
// threads of its own, so they inherit it.
void applyPriority(pid_t pid, TThreadPriority priority);

}  // namespace engine
