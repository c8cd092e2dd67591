#pragma once
// The modes of quorvinxvid-worker, the converter's worker program. Each
// takes the arguments after its own option and returns the exit status,
// with the meanings of the command line's (cli/ExitStatus.h).

#include "cli/ExitStatus.h"

#include <string>
#include <vector>

namespace worker {

using Arguments = std::vector<std::string>;
using enum cli::ExitStatus;

// --server: makes a worker process per request of the converter (see
// engine/convert/WorkerServer.h); its standard input is the channel.
int serverCommand(const Arguments& args);

// --worker: runs one task for the converter (see
// engine/convert/WorkerProtocol.h) and ends the process.
[[noreturn]] void runWorker();
int workerCommand(const Arguments& args);

// --probe FILE: duration in microseconds, size in bytes, the file's description.
int probeCommand(const Arguments& args);

// --durations: for each NUL-terminated file name on standard input, one
// line on standard output with its duration in microseconds (0 when it is
// not known or the file cannot be read), as soon as it is read.
int durationsCommand(const Arguments& args);

}  // namespace worker
