// --server: the converter's worker server (see engine/convert/WorkerServer.h
// for what it is for, engine/convert/ServerChannel.h for its messages). Its
// standard input is the channel to the converter.
//
// Being this program, it has loaded the media libraries when it starts; it
// checks them, says "ready", and then makes a worker for each request: a
// copy of itself, made a child of the converter (clone with CLONE_PARENT),
// that runs the task exactly as --worker would. The server starts no
// thread, so no lock is held in a copy, and holds no descriptor besides its
// standard ones and a request's, so a copy inherits nothing of another
// task's.

#include "worker/TaskConfinement.h"
#include "worker/WorkerCommands.h"

#include "engine/media/MediaLibraries.h"
#include "engine/convert/ServerChannel.h"
#include "engine/convert/WorkerPriority.h"
#include "engine/sandbox/Sandbox.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <sched.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace worker {

namespace {

namespace channel = engine::serverchannel;

constexpr int converter = STDIN_FILENO;

// In the copy: takes the request's channels as its own standard ones, a
// process group of its own, the default signal handling and the task's
// priority, closes `setUp` to tell the server so, and runs the task. The
// task runs on a thread of its own: the C library's record of the copy's
// first thread still holds the server's thread id (a raw clone does not
// update it), which a new thread's does not. The first thread takes on the
// task's confinement too while it waits. Only the first copy's task tells
// the converter's log what confinement this kernel lacks.
[[noreturn]] void becomeWorker(std::vector<engine::UniqueFd>& fds, engine::TThreadPriority priority, engine::UniqueFd& setUp,
                               bool firstCopy)
{
    for (int target = 0; target < 3; ++target) {
        if (::dup2(fds[target].get(), target) < 0)
            std::_Exit(127);
    }
    for (engine::UniqueFd& fd : fds)
        fd.reset();
    ::setpgid(0, 0);
    std::signal(SIGPIPE, SIG_DFL);
    engine::applyPriority(0, priority);
    setUp.reset();
    setMissingConfinementNoted(!firstCopy);
    engine::sandbox::CompanionThread companion;
    std::thread task(runWorker);
    companion.serve();
    task.join();
    std::_Exit(ExitFailed);  // runWorker ends the process itself
}

// A copy of this process, a child of the converter, set up as a worker by
// the time this returns; its pid in the server, -1 with errno set when none
// could be made.
pid_t makeWorker(std::vector<engine::UniqueFd>& fds, engine::TThreadPriority priority)
{
    static bool madeOne = false;
    // The copy's end of this pipe closes when it is set up, or when it ends
    // before that: either way the read here sees the end of the pipe.
    int setUp[2];
    if (::pipe2(setUp, O_CLOEXEC) != 0)
        return -1;
    engine::UniqueFd setUpRead(setUp[0]);
    engine::UniqueFd setUpWrite(setUp[1]);
    const long pid = ::syscall(SYS_clone, CLONE_PARENT | SIGCHLD, nullptr, nullptr, nullptr, nullptr);
    if (pid == 0) {
        setUpRead.reset();
        becomeWorker(fds, priority, setUpWrite, !madeOne);
    }
    madeOne = madeOne || pid > 0;
    const int madeError = errno;
    setUpWrite.reset();
    char none;
    while (pid > 0 && ::read(setUpRead.get(), &none, 1) < 0 && errno == EINTR) {
    }
    errno = madeError;
    return static_cast<pid_t>(pid);
}

bool answer(const std::string& text)
{
    return channel::send(converter, text);
}

}  // namespace

int serverCommand(const Arguments& args)
{
    if (!args.empty()) {
        std::cerr << "usage: quorvinxvid-worker --server (run by the converter)\n";
        return ExitBadArguments;
    }
    // A converter that went away is noticed as the end of the channel.
    std::signal(SIGPIPE, SIG_IGN);
    if (std::string mismatch = engine::mediaLibraryMismatch(); !mismatch.empty()) {
        answer(channel::errorReply(0, mismatch));
        return ExitFailed;
    }
    // What every worker's confinement needs, once for all of them.
    engine::sandbox::prepareConfinement();
    if (!answer(std::string(channel::ready)))
        return ExitFailed;

    for (;;) {
        int systemError = 0;
        std::optional<channel::Packet> request = channel::receive(converter, systemError);
        if (!request) {
            if (systemError == EMFILE) {  // no room for the request's descriptors
                answer(channel::errorReply(systemError, std::strerror(systemError)));
                continue;
            }
            return systemError == 0 || systemError == ECONNRESET ? ExitOk : ExitFailed;
        }
        std::optional<channel::Message> message = channel::parse(request->text);
        if (!message || message->kind != channel::Message::Kind::Worker || request->fds.size() != 3) {
            answer(channel::errorReply(EPROTO, "not a worker request: '" + request->text + "'"));
            continue;
        }
        const pid_t pid = makeWorker(request->fds, message->priority);
        const int madeError = errno;
        answer(pid > 0 ? channel::pidReply(pid) : channel::errorReply(madeError, std::strerror(madeError)));
    }
}

}  // namespace worker
