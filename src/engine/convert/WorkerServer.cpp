/*
 * Starts the worker program in server mode and asks it for workers over a Unix sequenced-packet
 * socket. start hands the program one end of the socket and the write end of a pipe, then polls
 * both until the socket has a message or hangs up, or the deadline passes. It builds a
 * WorkerServer only on a Ready message and keeps the pipe's text to explain any other outcome.
 * makeWorker sends one request with three descriptors and waits for a Pid or Error answer. A dead
 * or silent server is ended through endLocked, which closes the channel and kills and reaps the
 * process at most once, under mutex_.
 */
#include "engine/convert/WorkerServer.h"

#include "engine/base/QuotedPath.h"
#include "engine/convert/ProgramStart.h"
#include "engine/convert/ServerChannel.h"
#include "engine/convert/WorkerProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 because poll takes a negative timeout as waiting forever; a passed deadline makes
// poll return at once.
int millisecondsUntil(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits until `fd` has something to read or has ended; false at the deadline.
bool waitReadable(int fd, Clock::time_point deadline)
{
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        int result = ::poll(&ready, 1, millisecondsUntil(deadline));
        if (result > 0)
            return true;
        if (result == 0 || errno != EINTR)
            return false;
    }
}

// Appends what `fd` has to `text`, keeping its last 4 KiB. False once it has ended.
bool readSome(int fd, std::string& text)
{
    char buffer[1024];
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    // EINTR and EAGAIN mean nothing to read yet, not the end; a return of 0 is end of file, and
    // any other error also counts as ended.
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return true;
    if (n <= 0)
        return false;
    text.append(buffer, static_cast<size_t>(n));
    // Only the tail is kept: 4000 bytes held plus 1024 read makes 5024, so the first 928 are
    // erased.
    if (text.size() > 4096)
        text.erase(0, text.size() - 4096);
    return true;
}

// Takes what is left in `fd` once its writer has ended.
void drain(int fd, std::string& text)
{
    ::fcntl(fd, F_SETFL, O_NONBLOCK);
    char buffer[1024];
    ssize_t n;
    // With O_NONBLOCK set, the loop stops at end of file or when nothing more is buffered instead
    // of blocking; the 4 KiB trim happens once afterwards.
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(n));
    if (text.size() > 4096)
        text.erase(0, text.size() - 4096);
}

std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

int killAndReap(pid_t pid)
{
    ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

}  // namespace

Result<std::unique_ptr<WorkerServer>> WorkerServer::start(const std::string& program)
{
    const std::string named = "the worker program " + quotedPath(program);
    int channel[2];
    auto noChannel = [&named](int code) {
        return Failure{"Cannot create the channel to " + named + ": " + std::strerror(code), code};
    };
    // Sequenced packets keep message boundaries. Close-on-exec keeps both ends out of programs
    // started later; the child's end is handed to startProgram by number.
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, channel) != 0)
        return noChannel(errno);
    UniqueFd ours(channel[0]);
    UniqueFd theirs(channel[1]);
    int errors[2];
    if (::pipe2(errors, O_CLOEXEC) != 0)
        return noChannel(errno);
    UniqueFd errorsRead(errors[0]);
    UniqueFd errorsWrite(errors[1]);

    const Result<pid_t> started = startProgram(program, {"--server"}, {theirs.get(), -1, errorsWrite.get()});
    if (!started)
        return started.failure();
    const pid_t pid = *started;
    // Our copies of the child's ends are closed so its exit shows as hang-up on the socket and end
    // of file on the pipe. If they stayed open, the wait would run to the deadline.
    theirs.reset();
    errorsWrite.reset();

    // Its first message, or its end; what it says on its error channel
    // meanwhile (the dynamic loader's complaint) is kept for the reason.
    std::string said;
    const Clock::time_point deadline = Clock::now() + startDeadline;
    std::optional<serverchannel::Packet> first;
    for (;;) {
        pollfd ready[2] = {{ours.get(), POLLIN, 0}, {errorsRead.get(), POLLIN, 0}};
        int result = ::poll(ready, errorsRead ? 2 : 1, millisecondsUntil(deadline));
        if (result < 0 && errno == EINTR)
            continue;
        // The deadline and any poll failure other than EINTR both end in killing and reaping the
        // program.
        if (result <= 0) {
            killAndReap(pid);
            return Failure{named + " did not get ready within " + std::to_string(startDeadline.count()) + " s"};
        }
        // The pipe is read before the socket so text arriving in the same wake-up is kept for the
        // reason.
        if (errorsRead && (ready[1].revents & (POLLIN | POLLHUP | POLLERR)) && !readSome(errorsRead.get(), said))
            errorsRead.reset();
        // A hang-up or error on the socket also ends the wait; whatever receive returns, even
        // nothing, counts as what the program said.
        if (ready[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            int unread = 0;
            first = serverchannel::receive(ours.get(), unread);
            break;
        }
    }
    const auto message = first ? serverchannel::parse(first->text) : std::nullopt;
    if (message && message->kind == serverchannel::Message::Kind::Ready)
        return std::unique_ptr<WorkerServer>(new WorkerServer(pid, std::move(ours)));

    // Every outcome other than Ready kills and reaps the program; with its writer gone, the rest
    // of the pipe drains without blocking.
    const int status = killAndReap(pid);
    if (errorsRead)
        drain(errorsRead.get(), said);
    if (message && message->kind == serverchannel::Message::Kind::Error)
        return Failure{message->reason};
    if (first)
        return Failure{named + " does not speak the server protocol: it said '" + first->text + "'"};
    // Only an exit with status 0 and nothing on the pipe yields null. An exit 0 with loader text,
    // a nonzero exit or a signal all give a failure with the wait status.
    if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0 && said.empty()))
        return Failure{named + " " + describeWaitStatus(status) + (said.empty() ? "" : ": " + trimmed(said))};
    // It ended at once without a word: it offers no server.
    return std::unique_ptr<WorkerServer>();
}

WorkerServer::~WorkerServer()
{
    std::lock_guard lock(mutex_);
    endLocked();
}

// The server keeps nothing that needs saving: ending it is a kill.
void WorkerServer::endLocked()
{
    gone_ = true;
    channel_.reset();
    if (!reaped_) {
        killAndReap(pid_);
        reaped_ = true;
    }
}

bool WorkerServer::gone()
{
    std::lock_guard lock(mutex_);
    int status = 0;
    // WNOHANG only checks. When waitpid returns pid_, this call has reaped the process, so reaped_
    // is set first and endLocked does not kill or wait on that id again.
    if (!gone_ && ::waitpid(pid_, &status, WNOHANG) == pid_) {
        reaped_ = true;
        endLocked();
    }
    return gone_;
}

Result<pid_t> WorkerServer::makeWorker(int input, int output, int errors, TThreadPriority priority)
{
    auto failed = [](int code) {
        return Failure{std::string("Cannot start a worker process: ") + std::strerror(code), code};
    };
    std::lock_guard lock(mutex_);
    // A server that has already ended fails at once with ESRCH, without touching the channel.
    if (gone_)
        return failed(ESRCH);
    const int fds[] = {input, output, errors};
    if (!serverchannel::send(channel_.get(), serverchannel::workerRequest(priority), fds)) {
        const int code = errno;
        // These errors mean the other end is closed; other send errors leave the server in
        // service.
        if (code == EPIPE || code == ECONNRESET || code == ENOTCONN)
            endLocked();
        return failed(code);
    }
    int systemError = 0;
    std::optional<serverchannel::Message> answer;
    if (waitReadable(channel_.get(), Clock::now() + answerDeadline)) {
        if (auto packet = serverchannel::receive(channel_.get(), systemError))
            answer = serverchannel::parse(packet->text);
    }
    if (answer && answer->kind == serverchannel::Message::Kind::Pid)
        return answer->pid;
    if (answer && answer->kind == serverchannel::Message::Kind::Error) {
        // An Error answer with no system error counts as EIO.
        const int code = answer->systemError != 0 ? answer->systemError : EIO;
        // Short of resources, it may make the worker later; for any other
        // reason it cannot make workers here at all.
        if (!isLackOfResources(code))
            endLocked();
        return failed(code);
    }
    // Silent, ended or talking nonsense: it serves no more.
    endLocked();
    return failed(systemError != 0 ? systemError : ECHILD);
}

}  // namespace engine
