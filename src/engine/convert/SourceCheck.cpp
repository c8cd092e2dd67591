/*
 * Checks in order that a source name exists, is a regular file, is not empty and opens for
 * reading, returning its size or the first failure met.
 */
#include "engine/convert/SourceCheck.h"

#include "engine/base/FailureSentence.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

Result<int64_t> checkSourceFile(const std::string& fileName)
{
    struct stat status {};
    if (::stat(fileName.c_str(), &status) != 0) {
        const int code = errno;
        return failureOf({.kind = code == ENOENT ? FailureKind::SourceMissing : FailureKind::SourceUnreadable,
                          .file = fileName,
                          .systemError = code});
    }
    if (!S_ISREG(status.st_mode))
        return failureOf({FailureKind::SourceNotFile, fileName});
    if (status.st_size == 0)
        return failureOf({FailureKind::SourceEmpty, fileName});
    // stat alone does not show read permission, so the file is opened and at once closed; ENOENT
    // from stat is the only case reported as missing.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return failureOf({.kind = FailureKind::SourceUnreadable, .file = fileName, .systemError = errno});
    ::close(fd);
    return static_cast<int64_t>(status.st_size);
}

}  // namespace engine
