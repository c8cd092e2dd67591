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

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

std::string errorText(int code)
{
    return std::strerror(code);
}

}  // namespace

Result<std::unique_ptr<WorkerProcess>> WorkerProcess::start(const std::string& program, WorkerServer* server,
                                                            TThreadPriority priority)
{
    // Every descriptor is close-on-exec, so no other worker inherits this
    // one's channels; the worker gets them as its 0, 1 and 2.
    int input[2] = {-1, -1};
    int output[2] = {-1, -1};
    int errors[2] = {-1, -1};
    auto closeAll = [&] {
        for (int* pair : {input, output, errors}) {
            closeFd(pair[0]);
            closeFd(pair[1]);
        }
    };
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input) != 0 || pipe2(output, O_CLOEXEC) != 0 ||
        pipe2(errors, O_CLOEXEC) != 0) {
        const int code = errno;
        closeAll();
        return Failure{"Cannot create the channels to a worker process: " + errorText(code), code};
    }

    pid_t pid = -1;
    if (server && !server->gone()) {
        Result<pid_t> made = server->makeWorker(input[1], output[1], errors[1], priority);
        if (!made && !server->gone()) {
            closeAll();
            return made.failure();
        }
        pid = made ? *made : -1;
    }
    // No server, or it has just gone: the worker program runs the task itself.
    if (pid < 0) {
        Result<pid_t> started = startProgram(program, {"--worker"}, {input[1], output[1], errors[1]});
        if (!started) {
            closeAll();
            return started.failure();
        }
        pid = *started;
        applyPriority(pid, priority);
    }

    std::unique_ptr<WorkerProcess> process(new WorkerProcess);
    process->pid_ = pid;
    process->input_ = input[0];
    process->output_ = output[0];
    process->errors_ = errors[0];
    closeFd(input[1]);
    closeFd(output[1]);
    closeFd(errors[1]);
    return process;
}

WorkerProcess::~WorkerProcess()
{
    closeFd(input_);
    if (!reaped_) {
        ::kill(pid_, SIGKILL);
        reap();
    }
    closeFd(output_);
    closeFd(errors_);
}

bool WorkerProcess::send(const InputTurn& turn, std::string_view text)
{
    if (turn.mutex() != &inputMutex_ || !turn.owns_lock())
        return false;
    while (!text.empty() && input_ >= 0) {
        ssize_t written = ::send(input_, text.data(), text.size(), MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        text.remove_prefix(static_cast<size_t>(written));
    }
    return input_ >= 0;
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
    pollfd fds[2] = {{output_, POLLIN, 0}, {errors_, POLLIN, 0}};
    if (output_ < 0 && errors_ < 0)
        return false;
    int ready = ::poll(fds, 2, timeoutMs);
    if (ready <= 0)
        return true;
    char buffer[8192];
    int* channels[2] = {&output_, &errors_};
    std::string* targets[2] = {&out, &err};
    for (int i = 0; i < 2; ++i) {
        if (*channels[i] < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        ssize_t n = ::read(*channels[i], buffer, sizeof buffer);
        if (n > 0)
            targets[i]->append(buffer, static_cast<size_t>(n));
        else if (n == 0 || (errno != EINTR && errno != EAGAIN))
            closeFd(*channels[i]);
    }
    return output_ >= 0 || errors_ >= 0;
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
