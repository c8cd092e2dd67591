#include "engine/convert/OutputChecks.h"

#include "engine/base/QuotedPath.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace engine {

namespace {

std::string createProblem(const fs::path& folder)
{
    static std::atomic<unsigned> counter{0};
    fs::path probe = folder / (".qvx-write-check-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return std::strerror(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}

}  // namespace

Result<void> checkOutputFolder(const std::string& fileName)
{
    fs::path folder = fs::path(fileName).parent_path();
    if (folder.empty())
        folder = ".";
    std::error_code error;
    if (!fs::exists(folder, error))
        return Failure{"the folder " + quotedPath(folder.string()) + " does not exist"};
    if (!fs::is_directory(folder, error))
        return Failure{quotedPath(folder.string()) + " is not a folder"};
    if (std::string reason = createProblem(folder); !reason.empty())
        return Failure{"the folder " + quotedPath(folder.string()) + " cannot be written (" + reason + ")"};
    return {};
}

}  // namespace engine
