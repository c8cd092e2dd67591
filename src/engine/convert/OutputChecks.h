#pragma once
// Checks of an output path before a task is allowed to write it.
// POSIX only (open with O_EXCL, unlink, getpid); a Windows port replaces
// OutputChecks.cpp.

#include "engine/base/Result.h"

#include <string>

namespace engine {

// Whether a file can be created in the folder of `fileName`; if not, why
// ("Cannot write '/x/a.avi': the folder '/x' does not exist"). The
// check creates and removes a file: permission bits alone would let root
// pass where it cannot write.
Result<void> checkOutputFolder(const std::string& fileName);

}  // namespace engine
