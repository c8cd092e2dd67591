#pragma once
// Test builds only: what a taken-over decoder might try, tried by a
// confined worker or probe on request, so that the tests see each refused.
// QVX_TEST_FORBIDDEN in the environment names the attempt:
//   write:PATH   open PATH for writing (creating it)
//   read:PATH    open PATH for reading
//   connect:PORT a TCP socket connected to 127.0.0.1:PORT
//   exec:PATH    execve PATH
//   ptrace       ptrace(PTRACE_TRACEME)
// A refused system call ends the process by the confinement's own report;
// an access refused with an error is a failure of kind CallRefused naming
// it. An attempt that was not refused is a failure of kind Other that says
// so.

#include "engine/convert/TranscodeRecords.h"

#include <optional>
#include <string>

namespace worker {

// Nothing when no attempt is asked for.
std::optional<engine::TranscodeResult> tryForbidden(const std::string& source);

}  // namespace worker
