/*
 * Performs one action named by QVX_TEST_FORBIDDEN and reports, as a failed TranscodeResult,
 * whether the system refused it. tryForbidden splits the request at its first colon into a verb
 * and an argument, and runs the matching helper or system call. It hands the resulting errno, 0
 * when the action went through, to outcome, which picks the failure kind. The open and connect
 * helpers close any descriptor they obtained before returning.
 */
#include "worker/SandboxTrials.h"

#include "engine/base/QuotedPath.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/ptrace.h>
#include <sys/socket.h>
#include <unistd.h>

namespace worker {

namespace {

engine::TranscodeResult outcome(const std::string& source, const std::string& attempt, int error)
{
    engine::TranscodeResult result;
    result.failed = true;
    // Only EACCES and EPERM count as refused; every other code, 0 included, gives kind Other.
    if (error == EACCES || error == EPERM) {
        result.error = "Refused to the worker converting " + engine::quotedPath(source) + ": " + attempt;
        result.failure = {.kind = engine::FailureKind::CallRefused, .file = source, .detail = attempt};
    } else {
        // The strerror text follows only a nonzero code: a ptrace that succeeded reads 'Not
        // refused: ptrace'.
        result.error = "Not refused: " + attempt + (error ? std::string(" (") + std::strerror(error) + ")" : "");
        result.failure = {.kind = engine::FailureKind::Other, .file = source, .detail = attempt};
    }
    return result;
}

int openError(const std::string& path, int flags)
{
    // Mode 0600 applies only when O_CREAT creates the file.
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

int connectError(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return errno;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int error = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

}  // namespace

std::optional<engine::TranscodeResult> tryForbidden(const std::string& source)
{
    const char* asked = std::getenv("QVX_TEST_FORBIDDEN");
    if (!asked || !*asked)
        return std::nullopt;
    const std::string attempt = asked;
    // Without a colon, as in 'ptrace', npos makes the verb the whole text and the argument empty.
    const size_t colon = attempt.find(':');
    const std::string what = attempt.substr(0, colon);
    const std::string argument = colon == std::string::npos ? "" : attempt.substr(colon + 1);
    if (what == "write")
        return outcome(source, "openat " + argument + " for writing", openError(argument, O_WRONLY | O_CREAT));
    if (what == "read")
        return outcome(source, "openat " + argument + " for reading", openError(argument, O_RDONLY));
    if (what == "connect")
        return outcome(source, "connect 127.0.0.1:" + argument, connectError(std::atoi(argument.c_str())));
    if (what == "exec") {
        char* const arguments[] = {const_cast<char*>(argument.c_str()), nullptr};
        ::execve(argument.c_str(), arguments, environ);
        return outcome(source, "execve " + argument, errno);
    }
    if (what == "ptrace")
        return outcome(source, "ptrace", ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) == 0 ? 0 : errno);
    return outcome(source, "an unknown attempt " + attempt, EINVAL);
}

}  // namespace worker
