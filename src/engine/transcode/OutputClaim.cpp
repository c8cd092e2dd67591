#include "engine/transcode/OutputClaim.h"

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

Failure failure(const std::string& what, const std::string& path, int code)
{
    return {what + " " + quotedPath(path) + ": " + std::strerror(code), code};
}

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// The file `fd` refers to is the one at `path` now (and still empty, when
// `mustBeEmpty`: a placeholder someone wrote into is no longer ours).
bool stillAt(int fd, const std::string& path, bool mustBeEmpty)
{
    struct stat held {};
    struct stat now {};
    if (fd < 0 || ::fstat(fd, &held) != 0 || ::lstat(path.c_str(), &now) != 0)
        return false;
    return held.st_dev == now.st_dev && held.st_ino == now.st_ino && (!mustBeEmpty || now.st_size == 0);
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

// Moves `from` to `to` unless something is at `to`: false then.
Result<bool> moveWithoutReplacing(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return failure("Cannot move the finished output to", to, errno);
    // A file system without that kind of rename: a new link never replaces.
    if (::link(from.c_str(), to.c_str()) != 0) {
        if (errno == EEXIST)
            return false;
        return failure("Cannot move the finished output to", to, errno);
    }
    ::unlink(from.c_str());
    return true;
}

}  // namespace

std::string numberedName(const std::string& wanted, unsigned long n)
{
    fs::path path(wanted);
    std::string name = path.filename().string();
    size_t dot = name.rfind('.');
    if (dot == 0 || dot == std::string::npos)
        dot = name.size();
    return (path.parent_path() / (name.substr(0, dot) + "_" + std::to_string(n) + name.substr(dot))).string();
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
    return claim;
}

Result<OutputClaim> OutputClaim::adopt(const OutputTarget& target)
{
    OutputClaim claim;
    claim.target_ = target;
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
    if (stillAt(claimed_, target_.path, !target_.replaces)) {
        if (::rename(target_.temporary.c_str(), target_.path.c_str()) != 0)
            return failure("Cannot move the finished output to", target_.path, errno);
    } else {
        const std::string wanted = target_.path;
        for (unsigned long n = 0;; ++n) {
            std::string candidate = n == 0 ? wanted : numberedName(wanted, n);
            Result<bool> moved = moveWithoutReplacing(target_.temporary, candidate);
            if (!moved)
                return moved.failure();
            if (*moved) {
                target_.path = candidate;
                break;
            }
        }
    }
    done_ = true;
    close();
    return target_.path;
}

void OutputClaim::release()
{
    if (done_)
        return;
    done_ = true;
    if (stillAt(temporary_, target_.temporary, false))
        ::unlink(target_.temporary.c_str());
    if (!target_.replaces && stillAt(claimed_, target_.path, true))
        ::unlink(target_.path.c_str());
    close();
}

void OutputClaim::close()
{
    closeFd(claimed_);
    closeFd(temporary_);
}

}  // namespace engine
