#pragma once
// The seccomp filter of a confined process or thread, through libseccomp:
// the system calls a task makes (memory, threads, clocks, the files it has
// been let reach, its own signals) are allowed; any other call traps
// (SIGSYS, see RefusedCall.h). Built for the machine's own architecture
// (x86-64 or aarch64; the calls' numbers come from libseccomp); a call of
// another architecture's ABI ends the process.

#include "engine/base/Result.h"

namespace engine::sandbox {

// Whether the kernel takes seccomp filters.
bool seccompAvailable();

// Loads the filter for the calling thread, or, with `allThreads`, for
// every thread of the process.
Result<void> loadSyscallFilter(bool allThreads);

}  // namespace engine::sandbox
