#include "engine/convert/OutputClaim.h"

#include "engine/FileNameFit.h"
#include "engine/base/QuotedPath.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

Failure failure(const std::string& what, const std::string& path, int code,
                FailureKind kind = FailureKind::OutputCreateFailed)
{
    return {
        what + " " + quotedPath(path) + ": " + std::strerror(code), code, {.kind = kind, .file = path, .systemError = code}};
}

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// A name in the claim's folder: the folder held open, so that the claim
// follows it when it is renamed or moved, and the file's name in it.
struct InFolder {
    int folder;
    std::string name;
};

// The file `fd` refers to is the one at `at` now (and still empty, when
// `mustBeEmpty`: a placeholder someone wrote into is no longer ours).
bool stillAt(int fd, const InFolder& at, bool mustBeEmpty)
{
    struct stat held {};
    struct stat now {};
    if (fd < 0 || ::fstat(fd, &held) != 0 || ::fstatat(at.folder, at.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    return held.st_dev == now.st_dev && held.st_ino == now.st_ino && (!mustBeEmpty || now.st_size == 0);
}

// `path`, a file of a claim, in the claim's `folder` (-1: by its path).
InFolder at(int folder, const std::string& path)
{
    if (folder < 0)
        return {AT_FDCWD, path};
    return {folder, fs::path(path).filename().string()};
}

bool stillAt(int fd, const std::string& path, bool mustBeEmpty)
{
    return stillAt(fd, InFolder{AT_FDCWD, path}, mustBeEmpty);
}

std::string folderOf(const std::string& path)
{
    const std::string folder = fs::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

// The folder that holds `path`, opened to follow it; -1 with errno set.
int openFolderOf(const std::string& path)
{
    return ::open(folderOf(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// Where the folder `fd` is now; `before` when that cannot be told.
std::string folderNow(int fd, const std::string& before)
{
    std::error_code error;
    fs::path now = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
    if (error || now.empty() || now.string().ends_with(" (deleted)"))
        return before;
    return now.string();
}

bool isOneOf(const struct stat& file, const std::vector<std::string>& paths)
{
    for (const std::string& path : paths) {
        struct stat other {};
        if (::stat(path.c_str(), &other) == 0 && other.st_dev == file.st_dev && other.st_ino == file.st_ino)
            return true;
    }
    return false;
}

// An empty placeholder created at `path` and locked; -1 when the name is taken.
Result<int> createPlaceholder(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
        if (errno == EEXIST)
            return -1;
        return failure("Cannot create the output file", path, errno);
    }
    // A task that may overwrite can lock the new file in the moment before
    // we do; the name is then that task's. A folder without locks still
    // has the exclusive creation.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The older file at `path`, locked, when overwriting may take it: a regular
// file, none of `keep`, and not locked by another running task. -1 otherwise.
int lockOlderFile(const std::string& path, const std::vector<std::string>& keep)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat file {};
    bool ours = ::fstat(fd, &file) == 0 && S_ISREG(file.st_mode) && !isOneOf(file, keep) &&
                ::flock(fd, LOCK_EX | LOCK_NB) == 0 && stillAt(fd, path, false);
    if (!ours)
        closeFd(fd);
    return fd;
}

// A new, empty file with a short hidden name in `folder`.
Result<int> createTemporary(const fs::path& folder, const std::string& output, std::string& temporary)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // Seeded without opening a device: this must work where descriptors ran out.
    thread_local std::mt19937_64 random(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                                        (static_cast<uint64_t>(::getpid()) << 32) ^ static_cast<uint64_t>(::gettid()));
    std::uniform_int_distribution<int> pick(0, sizeof letters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = ".qvx-";
        for (int i = 0; i < 8; ++i)
            name += letters[pick(random)];
        name += ".part";
        std::string candidate = (folder / name).string();
        int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            temporary = candidate;
            return fd;
        }
        if (errno != EEXIST)
            return failure("Cannot create a temporary file for", output, errno);
    }
    return failure("Cannot create a temporary file for", output, EEXIST);
}

// Moves `from` to `to` in the folder unless something is at `to`: false
// then. `shown` is `to` as the error names it.
Result<bool> moveWithoutReplacing(int folder, const std::string& from, const std::string& to, const std::string& shown)
{
    if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return failure("Cannot move the finished output to", shown, errno, FailureKind::OutputMoveFailed);
    // A file system without that kind of rename: a new link never replaces.
    if (::linkat(folder, from.c_str(), folder, to.c_str(), 0) != 0) {
        if (errno == EEXIST)
            return false;
        return failure("Cannot move the finished output to", shown, errno, FailureKind::OutputMoveFailed);
    }
    ::unlinkat(folder, from.c_str(), 0);
    return true;
}

}  // namespace

std::string numberedName(const std::string& wanted, unsigned long n)
{
    // A long stem gives way to the number.
    fs::path path(wanted);
    std::string name = path.filename().string();
    size_t dot = name.rfind('.');
    if (dot == 0 || dot == std::string::npos)
        dot = name.size();
    const std::string tail = "_" + std::to_string(n) + name.substr(dot);
    return (path.parent_path() / engine::fittedFileName(name.substr(0, dot), tail)).string();
}

Result<OutputClaim> OutputClaim::make(const std::string& wanted, bool overwrite, const std::vector<std::string>& keep)
{
    OutputClaim claim;
    for (unsigned long n = 0; claim.claimed_ < 0; ++n) {
        std::string candidate = n == 0 ? wanted : numberedName(wanted, n);
        Result<int> placeholder = createPlaceholder(candidate);
        if (!placeholder)
            return placeholder.failure();
        claim.claimed_ = *placeholder;
        if (claim.claimed_ < 0 && n == 0 && overwrite) {
            claim.claimed_ = lockOlderFile(candidate, keep);
            claim.target_.replaces = claim.claimed_ >= 0;
        }
        if (claim.claimed_ >= 0)
            claim.target_.path = candidate;
    }
    claim.done_ = false;  // from here on, what was made is released on failure
    fs::path folder = fs::path(wanted).parent_path();
    Result<int> temporary = createTemporary(folder.empty() ? fs::path(".") : folder, claim.target_.path,
                                            claim.target_.temporary);
    if (!temporary)
        return temporary.failure();  // the placeholder goes with the claim
    claim.temporary_ = *temporary;
    claim.folder_ = openFolderOf(claim.target_.path);
    if (claim.folder_ < 0)
        return failure("Cannot open the folder of", claim.target_.path, errno);
    return claim;
}

Result<OutputClaim> OutputClaim::adopt(const OutputTarget& target)
{
    OutputClaim claim;
    claim.target_ = target;
    claim.folder_ = openFolderOf(target.path);
    if (claim.folder_ < 0)
        return failure("Cannot open the folder of", target.path, errno);
    claim.temporary_ = ::open(target.temporary.c_str(), O_PATH | O_CLOEXEC | O_NOFOLLOW);
    if (claim.temporary_ < 0)
        return failure("Cannot open the temporary file of", target.path, errno);
    // Gone already: the finished output then goes to a free name.
    claim.claimed_ = ::open(target.path.c_str(), O_PATH | O_CLOEXEC | O_NOFOLLOW);
    claim.done_ = false;
    return claim;
}

OutputClaim::OutputClaim(OutputClaim&& other) noexcept
    : target_(std::move(other.target_)),
      claimed_(std::exchange(other.claimed_, -1)),
      temporary_(std::exchange(other.temporary_, -1)),
      folder_(std::exchange(other.folder_, -1)),
      done_(std::exchange(other.done_, true))
{
}

OutputClaim& OutputClaim::operator=(OutputClaim&& other) noexcept
{
    if (this != &other) {
        release();
        target_ = std::move(other.target_);
        claimed_ = std::exchange(other.claimed_, -1);
        temporary_ = std::exchange(other.temporary_, -1);
        folder_ = std::exchange(other.folder_, -1);
        done_ = std::exchange(other.done_, true);
    }
    return *this;
}

OutputClaim::~OutputClaim()
{
    release();
    close();
}

Result<std::string> OutputClaim::commit()
{
    const InFolder temporary = at(folder_, target_.temporary);
    if (!stillAt(temporary_, temporary, false))
        return Failure{"The temporary file " + quotedPath(target_.temporary) + " of " + quotedPath(target_.path) +
                           " was removed before the output was finished",
                       ENOENT,
                       {.kind = FailureKind::OutputMoveFailed, .file = target_.path, .systemError = ENOENT}};
    const std::string folder = folderNow(folder_, folderOf(target_.path));
    std::string name = fs::path(target_.path).filename().string();
    if (stillAt(claimed_, at(folder_, target_.path), !target_.replaces)) {
        if (::renameat(folder_, temporary.name.c_str(), folder_, name.c_str()) != 0)
            return failure("Cannot move the finished output to", (fs::path(folder) / name).string(), errno,
                           FailureKind::OutputMoveFailed);
    } else {
        const std::string wanted = name;
        for (unsigned long n = 0;; ++n) {
            name = n == 0 ? wanted : numberedName(wanted, n);
            Result<bool> moved = moveWithoutReplacing(folder_, temporary.name, name, (fs::path(folder) / name).string());
            if (!moved)
                return moved.failure();
            if (*moved)
                break;
        }
    }
    target_.path = (fs::path(folder) / name).string();
    done_ = true;
    close();
    return target_.path;
}

void OutputClaim::release()
{
    if (done_)
        return;
    done_ = true;
    if (const InFolder temporary = at(folder_, target_.temporary); stillAt(temporary_, temporary, false))
        ::unlinkat(temporary.folder, temporary.name.c_str(), 0);
    if (const InFolder claimed = at(folder_, target_.path); !target_.replaces && stillAt(claimed_, claimed, true))
        ::unlinkat(claimed.folder, claimed.name.c_str(), 0);
    close();
}

void OutputClaim::close()
{
    closeFd(claimed_);
    closeFd(temporary_);
    closeFd(folder_);
}

}  // namespace engine
