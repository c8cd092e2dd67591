#pragma once
// The worker's confinement to its task (see engine/sandbox/Sandbox.h):
// once the task has arrived, before a byte of the source is read, the
// worker may read its source and work in its output folder, and nothing
// more. A refused system call ends the task with an "end failed" line
// that names the call, and the worker with it; the converter then removes
// the task's files, as for any worker that ends.
//
// A task with the real-time preview on when it starts is not confined:
// its window needs the display, which a confined worker cannot reach. A
// confined worker shows no preview window when it is switched on later.

#include "engine/base/Result.h"
#include "engine/convert/WorkerProtocol.h"

#include <string>

namespace worker {

// What the task's log is to say about the confinement (a kernel without
// Landlock or seccomp, a preview that keeps the worker unconfined); empty
// when nothing. A failure ends the task before it starts.
engine::Result<std::string> confineToTask(const engine::protocol::TaskRequest& request);

// Whether this worker is confined, for the preview window.
bool confined();

// A worker of a server that told the converter's log already what this
// kernel lacks keeps quiet about it.
void setMissingConfinementNoted(bool noted);

// The probe's confinement: it reads `file` and writes nothing; a refused
// call ends it with a line on standard error. What is missing is said on
// standard error.
engine::Result<void> confineToProbe(const std::string& file);

}  // namespace worker
