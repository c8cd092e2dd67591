#pragma once
// What happens when the seccomp filter refuses a call: the kernel sends
// the calling thread SIGSYS with the call's number, and the handler here
// names it. In a confined process (reportRefusalsBy) it writes the
// process's report of the refusal, in one write, and ends the process; in
// a process that only confined some of its threads it makes the call fail
// with EPERM and keeps the name for the thread (lastRefusedCall()).
//
// The handler allocates nothing and calls no library function: the
// report's text and the calls' names are prepared beforehand.

#include <string>

namespace engine::sandbox {

struct Refusal;

// Installs the handler; from now on a refused call ends the process with
// `refusal`. Call before the filter is loaded.
void reportRefusalsBy(const Refusal& refusal);

// Installs the handler, if no process report was set: a refused call then
// fails with EPERM.
void failRefusedCalls();

// The name the kernel's call number `call` has on this architecture, as
// the report writes it.
std::string callName(int call);

}  // namespace engine::sandbox
