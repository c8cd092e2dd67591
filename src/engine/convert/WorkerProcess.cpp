#include "engine/convert/WorkerProcess.h"

#include "engine/convert/ProgramStart.h"
#include "engine/convert/WorkerPriority.h"
#include "engine/convert/WorkerServer.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace engine {

namespace {

// One channel between the converter and a worker: the converter's end and
// the worker's, which the worker gets as a standard channel.
struct ChannelEnds {
    UniqueFd ours;
    UniqueFd theirs;
};

// A socket pair (the worker's input, which the converter writes to) or a
// pipe (an output the converter reads). Every end is close-on-exec, so no
// other worker inherits it. False with errno set when it cannot be made.
bool openChannel(ChannelEnds& ends, bool socket)
{
    int fds[2];
    if ((socket ? ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) : ::pipe2(fds, O_CLOEXEC)) != 0)
        return false;
    ends.ours.reset(fds[0]);
    ends.theirs.reset(fds[1]);
    return true;
}

}  // namespace

Result<std::unique_ptr<WorkerProcess>> WorkerProcess::start(const std::string& program, WorkerServer* server,
                                                            TThreadPriority priority)
{
    ChannelEnds input, output, errors;
    if (!openChannel(input, true) || !openChannel(output, false) || !openChannel(errors, false)) {
        const int code = errno;
        return Failure{std::string("Cannot create the channels to a worker process: ") + std::strerror(code), code};
    }
    const int stdio[3] = {input.theirs.get(), output.theirs.get(), errors.theirs.get()};

    pid_t pid = -1;
    if (server && !server->gone()) {
        Result<pid_t> made = server->makeWorker(stdio[0], stdio[1], stdio[2], priority);
        if (!made && !server->gone())
            return made.failure();
        pid = made ? *made : -1;
    }
    // No server, or it has just gone: the worker program runs the task itself.
    if (pid < 0) {
        Result<pid_t> started = startProgram(program, {"--worker"}, stdio);
        if (!started)
            return started.failure();
        pid = *started;
        applyPriority(pid, priority);
    }

    // The worker's ends close here: it has its own copies.
    std::unique_ptr<WorkerProcess> process(new WorkerProcess);
    process->pid_ = pid;
    process->input_ = std::move(input.ours);
    process->output_ = std::move(output.ours);
    process->errors_ = std::move(errors.ours);
    return process;
}

// The input closes first, so a worker that is still reading it sees the
// end before it is killed.
WorkerProcess::~WorkerProcess()
{
    input_.reset();
    if (!reaped_) {
        ::kill(pid_, SIGKILL);
        reap();
    }
}

bool WorkerProcess::send(const InputTurn& turn, std::string_view text)
{
    if (turn.mutex() != &inputMutex_ || !turn.owns_lock())
        return false;
    while (!text.empty() && input_) {
        ssize_t written = ::send(input_.get(), text.data(), text.size(), MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        text.remove_prefix(static_cast<size_t>(written));
    }
    return static_cast<bool>(input_);
}

void WorkerProcess::suspend()
{
    if (!reaped_)
        ::kill(pid_, SIGSTOP);
}

void WorkerProcess::resume()
{
    if (!reaped_)
        ::kill(pid_, SIGCONT);
}

void WorkerProcess::kill()
{
    if (!reaped_)
        ::kill(pid_, SIGKILL);
}

bool WorkerProcess::read(int timeoutMs, std::string& out, std::string& err)
{
    pollfd fds[2] = {{output_.get(), POLLIN, 0}, {errors_.get(), POLLIN, 0}};
    if (!output_ && !errors_)
        return false;
    int ready = ::poll(fds, 2, timeoutMs);
    if (ready <= 0)
        return true;
    char buffer[8192];
    UniqueFd* channels[2] = {&output_, &errors_};
    std::string* targets[2] = {&out, &err};
    for (int i = 0; i < 2; ++i) {
        if (!*channels[i] || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        ssize_t n = ::read(channels[i]->get(), buffer, sizeof buffer);
        if (n > 0)
            targets[i]->append(buffer, static_cast<size_t>(n));
        else if (n == 0 || (errno != EINTR && errno != EAGAIN))
            channels[i]->reset();
    }
    return output_ || errors_;
}

void WorkerProcess::waitForExit()
{
    siginfo_t info{};
    while (!reaped_ && ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
}

int WorkerProcess::reap()
{
    while (!reaped_) {
        int status = 0;
        pid_t result = ::waitpid(pid_, &status, 0);
        if (result == pid_) {
            reaped_ = true;
            status_ = status;
        } else if (result < 0 && errno != EINTR) {
            reaped_ = true;
            status_ = 0;
        }
    }
    return status_;
}

int workersThatFit()
{
    constexpr long perWorker = 8;  // 3 channels kept, 3 more while starting, 2 for the output claim
    constexpr long reserve = 16;
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::numeric_limits<int>::max();
    long open = 0;
    if (DIR* listing = ::opendir("/proc/self/fd")) {
        while (const dirent* entry = ::readdir(listing))
            open += entry->d_name[0] != '.';
        ::closedir(listing);
        --open;  // the listing's own
    } else {
        open = 3;
    }
    long free = static_cast<long>(std::min<rlim_t>(limit.rlim_cur, std::numeric_limits<int>::max())) - open - reserve;
    return static_cast<int>(std::max(1L, free / perWorker));
}

bool isLackOfResources(int systemError)
{
    return systemError == EMFILE || systemError == ENFILE || systemError == EAGAIN || systemError == ENOMEM;
}

std::string describeWaitStatus(int status)
{
    if (WIFEXITED(status))
        return "exited with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) {
        int signal = WTERMSIG(status);
        const char* name = strsignal(signal);
        return "was killed by signal " + std::to_string(signal) + (name ? std::string(" (") + name + ")" : "");
    }
    return "ended with wait status " + std::to_string(status);
}

}  // namespace engine
