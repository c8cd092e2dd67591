/*
 * Runs a function in a forked child process under RLIMIT_FSIZE and brings back the text it returns
 * through a pipe. When a memory or time limit is given, a detached thread in the child polls the
 * child's resident memory and the clock, and it ends the child with a "limit:" message. The parent
 * reads until the pipe reaches end of file and then reaps the child, so the report text and the
 * exit status arrive in that order.
 */
#include "support/FileSizeLimit.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>
#include <exception>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

// A write can be partial, so this loops until all text is sent; on an error or a zero-byte write
// it stops without reporting anything.
void writeAll(int fd, const std::string& text)
{
    for (size_t done = 0; done < text.size();) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            return;
        done += size_t(n);
    }
}

// The second field of statm is the resident size in pages, so it is multiplied by the page size;
// if the file cannot be read, the result is 0.
long residentBytes()
{
    long pages = 0;
    long resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}

// Ends the child when it passes its memory or time limit (0: none).
void watch(int fd, long memoryBytes, int seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        // Polling every 20 ms means a limit is caught up to about 20 ms late.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (memoryBytes > 0 && residentBytes() > memoryBytes) {
            // Shifting right by 20 gives whole MiB, so 268435456 bytes reads "256 MB". The exit
            // status is 0, so the parent can tell that a limit was passed only from the text.
            writeAll(fd, "limit: memory past " + std::to_string(memoryBytes >> 20) + " MB");
            ::_exit(0);
        }
        if (seconds > 0 && std::chrono::steady_clock::now() > deadline) {
            writeAll(fd, "limit: still running after " + std::to_string(seconds) + " s");
            ::_exit(0);
        }
    }
}

}  // namespace

ChildReport runWithFileSizeLimit(long limitBytes, const std::function<std::string()>& body)
{
    return runWithLimits(limitBytes, 0, 0, body);
}

ChildReport runWithLimits(long fileBytes, long memoryBytes, int seconds, const std::function<std::string()>& body)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {false, "cannot create a pipe to the child"};
    pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return {false, "cannot fork"};
    }
    if (child == 0) {
        ::close(channel[0]);
        // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the
        // child.
        std::signal(SIGXFSZ, SIG_IGN);
        // The soft and hard limits are the same, so the body cannot raise its own limit.
        rlimit limit{rlim_t(fileBytes), rlim_t(fileBytes)};
        if (memoryBytes > 0 || seconds > 0)
            std::thread(watch, channel[1], memoryBytes, seconds).detach();
        std::string report;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            report = "uncaught: cannot set the file size limit";
        } else {
            try {
                report = body();
            } catch (const std::exception& error) {
                report = std::string("uncaught: ") + error.what();
            }
        }
        writeAll(channel[1], report);
        ::_exit(0);
    }
    ::close(channel[1]);
    ChildReport result;
    char buffer[512];
    // End of file comes only after every copy of the write end is closed. The parent closed its
    // own copy just above, so the loop ends when the child exits.
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        result.text.append(buffer, size_t(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // exited is false when a signal killed the child, such as a crash inside body, or when it
    // exited with a status other than 0.
    result.exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

}  // namespace testsupport
