#pragma once
// Starting our worker program as a process of its own. POSIX only.

#include "engine/base/Result.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace engine {

// Starts `program` with `args` in a process group of its own, with the
// default handling of every signal whatever this process set, no signal
// blocked, and `stdio` as its standard input, output and error (-1: the
// null device). Its pid, or why not ("Cannot start '/x/prog': ...") with
// the errno value.
Result<pid_t> startProgram(const std::string& program, const std::vector<std::string>& args, const int (&stdio)[3]);

}  // namespace engine
