#include "engine/SourceDurations.h"

#include "engine/convert/ProgramStart.h"
#include "engine/convert/UniqueFd.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>

namespace engine {

namespace {

bool sendAll(int fd, const std::string& bytes)
{
    for (size_t sent = 0; sent < bytes.size();) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// The next line from `fd` within `deadline`; false on its end, an error or
// the deadline.
bool receiveLine(int fd, std::string& buffer, std::string& line, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        if (const size_t end = buffer.find('\n'); end != std::string::npos) {
            line = buffer.substr(0, end);
            buffer.erase(0, end + 1);
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd ready{fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            return false;
        char chunk[256];
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        buffer.append(chunk, static_cast<size_t>(n));
    }
}

}  // namespace

// The worker's --durations reads NUL-terminated names on its standard
// input and answers each with a line; one name at a time is asked, so
// neither side ever waits on a full channel.
std::vector<int64_t> probeSourceDurations(const std::string& worker, const std::vector<std::string>& files,
                                          std::chrono::milliseconds perFile)
{
    std::vector<int64_t> durations(files.size(), 0);
    if (files.empty())
        return durations;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return durations;
    UniqueFd ours(ends[0]);
    UniqueFd theirs(ends[1]);
    const int stdio[3] = {theirs.get(), theirs.get(), -1};
    const Result<pid_t> started = startProgram(worker, {"--durations"}, stdio);
    theirs.reset();
    if (!started)
        return durations;
    bool answering = true;
    std::string buffer;
    for (size_t i = 0; i < files.size() && answering; ++i) {
        std::string line;
        answering = sendAll(ours.get(), files[i] + '\0') &&
                    receiveLine(ours.get(), buffer, line, std::chrono::steady_clock::now() + perFile);
        int64_t microseconds = 0;
        if (answering && std::from_chars(line.data(), line.data() + line.size(), microseconds).ec == std::errc())
            durations[i] = std::max<int64_t>(microseconds, 0);
    }
    // The end of its input ends the probe; one that stopped answering is killed.
    ours.reset();
    if (!answering)
        ::kill(*started, SIGKILL);
    int status = 0;
    while (::waitpid(*started, &status, 0) < 0 && errno == EINTR) {
    }
    return durations;
}

}  // namespace engine
