#pragma once
// What can be told about a source file without reading it as media: that
// it is there, is a regular file, is not empty and may be read. The
// converter checks this much when a task is added; what the file holds is
// read by the probe (when something shows it) or by the task's worker.
// POSIX only (stat, open); a Windows port replaces SourceCheck.cpp.

#include "engine/base/Result.h"

#include <cstdint>
#include <string>

namespace engine {

// The file's size in bytes when it passes; otherwise why not, naming the
// file ("Cannot open '/v/a.avi': the file does not exist").
Result<int64_t> checkSourceFile(const std::string& fileName);

}  // namespace engine
