#pragma once
// The commands of quorvinxvid-convert that do media work. Each returns the
// process exit status.

#include "cli/CommandLine.h"

#include <string>

namespace cli {

// --probe FILE: duration in microseconds, size in bytes, the file's description.
int probeCommand(const std::string& file);

// --profile ROW ...: output paths on standard output as they finish,
// progress on standard error.
int convertCommand(const Request& request);

}  // namespace cli
