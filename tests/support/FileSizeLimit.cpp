#include "support/FileSizeLimit.h"

#include <csignal>
#include <exception>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

void writeAll(int fd, const std::string& text)
{
    for (size_t done = 0; done < text.size();) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            return;
        done += size_t(n);
    }
}

}  // namespace

ChildReport runWithFileSizeLimit(long limitBytes, const std::function<std::string()>& body)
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
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{rlim_t(limitBytes), rlim_t(limitBytes)};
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
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        result.text.append(buffer, size_t(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    result.exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

}  // namespace testsupport
