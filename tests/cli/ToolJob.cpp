/*
 * Starts the built tool as a forked child in its own process group, with standard input from
 * /dev/null and standard output and error redirected to files in the given folder, or standard
 * output to a pipe with no reader. wait polls the child through waitUntil until the deadline and
 * then kills the whole group. The destructor waits zero seconds, so a tool still running when the
 * job ends is killed, reaped and reported as a test failure.
 */
#include "ToolJob.h"
#include "support/BuiltPrograms.h"
#include "support/TextFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace clitest {

using testsupport::readAll;

std::string toolPath()
{
    return testsupport::builtProgram("quorvinxvid-convert");
}

ToolJob::ToolJob(const std::vector<std::string>& args, const std::string& folder, Output output, const std::string& program)
    : outPath_(folder + "/tool-out.txt"), errPath_(folder + "/tool-err.txt")
{
    int pipeEnds[2] = {-1, -1};
    if (output == Output::ClosedPipe && ::pipe(pipeEnds) != 0)
        ADD_FAILURE() << "no pipe";
    std::string path = program;
    std::vector<char*> argv{path.data()};
    // execv takes non-const char pointers, so the arguments are copied into strings this
    // constructor owns. They live until after the exec.
    std::vector<std::string> copies(args);
    for (std::string& arg : copies)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    pid_ = ::fork();
    if (pid_ == 0) {
        ::setpgid(0, 0);
        int in = ::open("/dev/null", O_RDONLY);
        int out = output == Output::ClosedPipe ? pipeEnds[1] : ::open(outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = ::open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(in, STDIN_FILENO);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        // The child keeps only the pipe's write end, which is now its standard output.
        if (pipeEnds[0] >= 0)
            ::close(pipeEnds[0]);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    // Both sides set the group, so a signal sent now already reaches it.
    ::setpgid(pid_, pid_);
    // Once the parent closes both ends, no process holds the read end, so the tool's writes to
    // standard output fail.
    if (pipeEnds[0] >= 0) {
        ::close(pipeEnds[0]);  // nobody reads what the tool prints
        ::close(pipeEnds[1]);
    }
}

ToolJob::~ToolJob()
{
    if (!wait(std::chrono::seconds(0)))
        ADD_FAILURE() << "the tool was still running at the end of the test";
}

void ToolJob::signal(int signal) const
{
    ::kill(pid_, signal);
}

void ToolJob::signalGroup(int signal) const
{
    ::kill(-pid_, signal);
}

std::optional<int> ToolJob::wait(std::chrono::seconds deadline)
{
    int status = 0;
    // reaped_ stops a second wait from calling waitpid on a child that has already been reaped.
    bool ended = waitUntil([&] { return reaped_ || ::waitpid(pid_, &status, WNOHANG) == pid_; }, deadline);
    if (!ended) {
        // Killing the group also ends the children the tool started. The blocking waitpid then
        // reaps the tool.
        signalGroup(SIGKILL);
        ::waitpid(pid_, &status, 0);
        reaped_ = true;
        return std::nullopt;
    }
    reaped_ = true;
    return status;
}

std::string ToolJob::out() const
{
    return readAll(outPath_);
}

std::string ToolJob::err() const
{
    return readAll(errPath_);
}

}  // namespace clitest
