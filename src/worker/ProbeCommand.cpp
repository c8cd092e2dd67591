// --probe and --durations read files the user got from anywhere: each file
// is probed by a process confined to reading it (see TaskConfinement.h).

#include "worker/TaskConfinement.h"
#include "worker/WorkerCommands.h"
#ifdef QVX_SANDBOX_TRIALS
#include "worker/SandboxTrials.h"
#endif

#include "engine/AVProbe.h"
#include "engine/sandbox/Sandbox.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace worker {

namespace {

// Confines this process to reading `file`; false, with the reason on
// standard error, when it cannot be.
bool confineTo(const std::string& file)
{
    if (engine::Result<void> done = confineToProbe(file); !done) {
        std::cerr << "quorvinxvid-worker: cannot confine the probe of " << file << ": " << done.error() << "\n";
        return false;
    }
#ifdef QVX_SANDBOX_TRIALS
    if (std::optional<engine::TranscodeResult> tried = tryForbidden(file)) {
        std::cerr << tried->error << "\n";
        return false;
    }
#endif
    return true;
}

// The duration of `file` in microseconds, read by a confined child
// process; 0 when it is not known or the file cannot be read.
int64_t confinedDuration(const std::string& file)
{
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return 0;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        int64_t duration = 0;
        if (confineTo(file)) {
            engine::AVProbe probe;
            duration = probe.LoadFile(file) ? probe.FileStreamInfo().Duration : 0;
        }
        ssize_t written = ::write(pipe[1], &duration, sizeof duration);
        std::_Exit(written == sizeof duration ? ExitOk : ExitFailed);
    }
    ::close(pipe[1]);
    int64_t duration = 0;
    if (child > 0 && ::read(pipe[0], &duration, sizeof duration) != sizeof duration)
        duration = 0;
    ::close(pipe[0]);
    int status = 0;
    while (child > 0 && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return duration;
}

}  // namespace

int probeCommand(const Arguments& args)
{
    if (args.size() != 1) {
        std::cerr << "usage: quorvinxvid-worker --probe FILE\n";
        return ExitBadArguments;
    }
    if (!confineTo(args[0]))
        return ExitFailed;
    engine::AVProbe probe;
    if (!probe.LoadFile(args[0])) {
        std::cerr << probe.LastErrMsg() << "\n";
        return ExitFailed;
    }
    std::cout << "Duration=" << probe.FileStreamInfo().Duration << "\n"
              << "Size=" << probe.FileSize() << "\n"
              << probe.FileInfoText() << std::flush;
    // Without the exit handlers: the sanitizers' leak check at exit needs
    // calls the confinement refuses.
    std::_Exit(ExitOk);
}

int durationsCommand(const Arguments& args)
{
    if (!args.empty()) {
        std::cerr << "usage: quorvinxvid-worker --durations < NUL-terminated file names\n";
        return ExitBadArguments;
    }
    engine::sandbox::prepareConfinement();  // once, for every file's process
    for (std::string file; std::getline(std::cin, file, '\0');)
        std::cout << confinedDuration(file) << std::endl;
    return ExitOk;
}

}  // namespace worker
