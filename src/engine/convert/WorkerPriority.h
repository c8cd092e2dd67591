#pragma once
// A task's thread priority as the scheduling of its worker process.
// POSIX only; a Windows port replaces WorkerPriority.cpp.

#include "engine/TaskRecords.h"

#include <sys/types.h>

namespace engine {

// idle: SCHED_IDLE, lowest: nice 19, lower: nice 10, normal: nice 0. The
// nice values are absolute: a converter that itself runs niced still gives
// "normal" workers nice 0 where it may (a process without the privilege
// cannot go below its own value and keeps it). Applied to `pid` (0: the
// calling thread) before it starts threads of its own, so they inherit it.
void applyPriority(pid_t pid, TThreadPriority priority);

}  // namespace engine
