#pragma once
// quorvinxvid-convert started the way a shell starts a job: in a process
// group of its own, with its standard output and error going to files (or
// its standard output into a pipe that nobody reads), so that a test can
// signal the tool, or its whole group as a terminal does, while it runs.

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace clitest {

// The tool's path, from QVX_BIN_DIR.
std::string toolPath();

class ToolJob {
public:
    enum class Output { File, ClosedPipe };

    // Starts the tool (`program`, by default the one of this build) with
    // `args`; its output files go into `folder`.
    ToolJob(const std::vector<std::string>& args, const std::string& folder, Output output = Output::File,
            const std::string& program = toolPath());
    // Kills the group if the tool still runs.
    ~ToolJob();
    ToolJob(const ToolJob&) = delete;
    ToolJob& operator=(const ToolJob&) = delete;

    void signal(int signal) const;       // the tool alone
    void signalGroup(int signal) const;  // every process of its group

    // The tool's wait status once it has ended; nothing when it still runs
    // after `deadline` (it is then killed).
    std::optional<int> wait(std::chrono::seconds deadline);

    std::string out() const;
    std::string err() const;

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    std::string outPath_;
    std::string errPath_;
};

// Polls `done` until it holds; false when `deadline` passed first.
template <class Predicate>
bool waitUntil(Predicate done, std::chrono::seconds deadline)
{
    auto end = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        struct timespec pause {
            0, 50'000'000
        };
        nanosleep(&pause, nullptr);
    }
    return true;
}

}  // namespace clitest
