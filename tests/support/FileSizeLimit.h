#pragma once
// A full disk for one piece of code: it runs in a child process whose files
// may not grow past a limit (RLIMIT_FSIZE). A write past the limit fails
// with "File too large" instead of killing the process, as a write to a
// full disk fails with "No space left on device".

#include <functional>
#include <string>

namespace testsupport {

struct ChildReport {
    bool exited = false;  // the child ended normally, not by a signal
    std::string text;     // what `body` returned, or "uncaught: <what()>"
};

// Runs `body` in a forked child under a file size limit of `limitBytes`
// and returns what it reported. The child ends with _exit, so nothing of
// the test's own process state is torn down twice.
ChildReport runWithFileSizeLimit(long limitBytes, const std::function<std::string()>& body);

// The same with a watch on the child as well: when its resident memory
// passes `memoryBytes` or it runs longer than `seconds`, it ends at once,
// reporting "limit: " and which limit it passed (0: no such limit).
ChildReport runWithLimits(long fileBytes, long memoryBytes, int seconds, const std::function<std::string()>& body);

}  // namespace testsupport
