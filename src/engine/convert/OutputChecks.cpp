/*
 * Checks that an output's folder exists, is a folder and accepts a new file. The first problem
 * found becomes a failure that names the folder and the output.
 */
#include "engine/convert/OutputChecks.h"

#include "engine/Converter.h"
#include "engine/base/FailureSentence.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace engine {

namespace {

// The errno value of a file that cannot be made in `folder`; 0 when one can.
int createProblem(const fs::path& folder)
{
    static std::atomic<unsigned> counter{0};
    // The pid and a process-wide counter keep the probe names of concurrent checks apart, so
    // O_EXCL does not fail on a name clash between them.
    fs::path probe = folder / (".qvx-write-check-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    ::close(fd);
    ::unlink(probe.c_str());
    return 0;
}

// `fileName`: the output to be written there, if any.
Result<void> checkFolder(const fs::path& folder, const std::string& fileName)
{
    std::error_code error;
    const std::string name = folder.string();
    // With the error_code these calls do not throw; a query that fails counts as missing or as not
    // a folder.
    if (!fs::exists(folder, error))
        return failureOf({.kind = FailureKind::OutputFolderMissing, .file = name, .detail = fileName});
    if (!fs::is_directory(folder, error))
        return failureOf({.kind = FailureKind::OutputFolderNotFolder, .file = name, .detail = fileName});
    if (const int code = createProblem(folder); code != 0)
        return failureOf(
            {.kind = FailureKind::OutputFolderNotWritable, .file = name, .systemError = code, .detail = fileName});
    return {};
}

}  // namespace

Result<void> checkOutputFolder(const std::string& fileName)
{
    const fs::path folder = fs::path(fileName).parent_path();
    // A bare name such as "a.avi" has an empty parent, so the current folder is checked.
    return checkFolder(folder.empty() ? fs::path(".") : folder, fileName);
}

std::optional<TaskFailure> outputFolderProblem(const std::string& folder)
{
    // A folder checked on its own has no output name to put in the failure.
    if (Result<void> checked = checkFolder(folder, {}); !checked)
        return checked.failure().facts;
    return std::nullopt;
}

}  // namespace engine
