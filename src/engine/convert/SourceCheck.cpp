#include "engine/convert/SourceCheck.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

std::string sourceFileProblem(const std::string& fileName, int64_t* size)
{
    const std::string prefix = "Cannot open '" + fileName + "': ";
    struct stat status{};
    if (::stat(fileName.c_str(), &status) != 0)
        return prefix + (errno == ENOENT ? std::string("the file does not exist") : std::strerror(errno));
    if (!S_ISREG(status.st_mode))
        return prefix + "not a regular file";
    if (status.st_size == 0)
        return prefix + "the file is empty";
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return prefix + std::strerror(errno);
    ::close(fd);
    if (size)
        *size = static_cast<int64_t>(status.st_size);
    return {};
}

}  // namespace engine
