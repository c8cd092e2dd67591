#include "engine/convert/SourceCheck.h"

#include "engine/base/QuotedPath.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

Result<int64_t> checkSourceFile(const std::string& fileName)
{
    const std::string prefix = "Cannot open " + quotedPath(fileName) + ": ";
    struct stat status {};
    if (::stat(fileName.c_str(), &status) != 0) {
        const int code = errno;
        if (code == ENOENT)
            return Failure{prefix + "the file does not exist", code, {FailureKind::SourceMissing, fileName}};
        return Failure{prefix + std::strerror(code),
                       code,
                       {.kind = FailureKind::SourceUnreadable, .file = fileName, .systemError = code}};
    }
    if (!S_ISREG(status.st_mode))
        return Failure{prefix + "not a regular file", 0, {FailureKind::SourceNotFile, fileName}};
    if (status.st_size == 0)
        return Failure{prefix + "the file is empty", 0, {FailureKind::SourceEmpty, fileName}};
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        return Failure{prefix + std::strerror(code),
                       code,
                       {.kind = FailureKind::SourceUnreadable, .file = fileName, .systemError = code}};
    }
    ::close(fd);
    return static_cast<int64_t>(status.st_size);
}

}  // namespace engine
