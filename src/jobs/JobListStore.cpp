/*
 * Keeps each window's job list as files in one folder and hands the lists of ended windows to the
 * next window. A window's own list is written through a temporary file that is synced and renamed
 * over the list, and the lock file beside it is held with flock for the window's life. leftLists
 * takes the lock of every other list it can, reads the file, and sets aside, removes or returns
 * it. Each returned list stays locked by this store until adopted, givenUp or letGo releases it.
 * save may run on another thread than the rest, so it alone takes the saving_ mutex.
 */
#include "jobs/JobListStore.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace jobs {

namespace {

constexpr const char* kList = ".jobs";
constexpr const char* kNewList = ".jobs.new";
constexpr const char* kLock = ".lock";
constexpr const char* kUnreadable = ".unreadable";
constexpr const char* kDiscarded = ".discarded";

// No list of 501 jobs comes near this; a larger file is not one of ours.
constexpr off_t kLargestList = 32 << 20;
// pruneDiscarded keeps this many .discarded files, the most recently modified ones.
constexpr std::size_t kDiscardedKept = 5;

std::string errnoText()
{
    return std::strerror(errno);
}

// Every name in the folder that ends with `suffix`, without it.
std::vector<std::string> namesEndingWith(const std::string& folder, const std::string& suffix)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return names;
    // The scan includes "." and ".."; they are dropped because a match must be longer than the
    // suffix, so a file named exactly ".jobs" is skipped too.
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() > suffix.size() && name.ends_with(suffix))
            names.push_back(name.substr(0, name.size() - suffix.size()));
    }
    ::closedir(dir);
    return names;
}

// The lock of a list, taken without waiting: a descriptor, or -1 when its
// owner still holds it (or it cannot be opened). Never blocks, whatever
// the file is.
int takeLock(const std::string& path)
{
    // O_NONBLOCK keeps the open from waiting when the path is a FIFO or device, and O_NOFOLLOW
    // refuses a symbolic link. O_CREAT lets a window take a lock whose file is gone.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0)
        return -1;
    // LOCK_NB makes flock fail at once instead of waiting while another process holds the lock.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A regular file's text, read without waiting on what is no file.
bool readListFile(const std::string& path, std::string& text, std::string& reason)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        reason = errnoText();
        return false;
    }
    // Checks run on the open descriptor, so the file tested is the file read. If any check fails,
    // ok is false and the read loop below never runs.
    struct stat facts {};
    bool ok = ::fstat(fd, &facts) == 0;
    if (!ok)
        reason = errnoText();
    else if (!S_ISREG(facts.st_mode))
        ok = false, reason = "not a regular file";
    else if (facts.st_size > kLargestList)
        ok = false, reason = "larger than any job list (" + std::to_string(facts.st_size) + " bytes)";
    char buffer[65536];
    while (ok) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A read cut short by a signal is retried; 0 is end of file and ends the loop with ok
        // still true.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            ok = false, reason = errnoText();
        if (got <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return ok;
}

bool writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    // write may take only part of the text, so it is called again from where it stopped until
    // every byte is out.
    while (done < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote < 0)
            return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// Syncing the directory makes a rename or unlink in it survive a power loss, not only the file's
// contents.
bool syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

std::string uniqueName()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // The nanosecond start time is followed by the process id, so two windows started in the same
    // nanosecond still get different names.
    return "window-" + std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) + "-" +
           std::to_string(::getpid());
}

timespec modifiedAt(const std::string& path)
{
    struct stat facts {};
    // A file that cannot be stat'ed gets a zero time, so pruneDiscarded treats it as the oldest
    // and removes it first.
    if (::stat(path.c_str(), &facts) != 0)
        return {};
    return facts.st_mtim;
}

bool earlier(const timespec& a, const timespec& b)
{
    return a.tv_sec != b.tv_sec ? a.tv_sec < b.tv_sec : a.tv_nsec < b.tv_nsec;
}

}  // namespace

// Waiting, failed and interrupted jobs all count as left to convert; only a finished one does not.
bool isLeftToConvert(const SavedJob& job)
{
    return job.state != SavedState::Finished;
}

JobListStore::JobListStore(std::string folder, Log log)
    : folder_(std::move(folder)), log_(std::move(log)), name_(uniqueName())
{
}

JobListStore::~JobListStore()
{
    // Closing a descriptor drops its flock, so every list taken and not yet released is offered to
    // the next window.
    for (const auto& [name, fd] : heldLocks_)
        ::close(fd);
    if (ownLock_ < 0)
        return;
    // With no list ever written, or the last one removed by an empty save, the lock file is
    // removed too; otherwise it stays beside the list.
    if (!ownFileWritten_)
        ::unlink(pathOf(name_, kLock).c_str());
    ::close(ownLock_);
}

std::string JobListStore::pathOf(const std::string& name, const char* suffix) const
{
    return folder_ + "/" + name + suffix;
}

std::string JobListStore::ownFile() const
{
    return pathOf(name_, kList);
}

// The folder (private to the user) and this window's lock, once.
bool JobListStore::claimOwnList()
{
    if (ownLock_ >= 0)
        return true;
    std::string made;
    // Creates the folder one path component at a time with mode 0700, accepting any that already
    // exist. For "/a/b/c": "/a", then "/a/b", then find returns npos and substr makes "/a/b/c",
    // which ends the loop.
    for (std::size_t slash = 1; slash != std::string::npos;) {
        slash = folder_.find('/', slash + 1);
        made = folder_.substr(0, slash);
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) {
            log_("job list: cannot create the folder " + made + ": " + errnoText());
            return false;
        }
    }
    ownLock_ = takeLock(pathOf(name_, kLock));
    if (ownLock_ < 0)
        log_("job list: cannot lock " + pathOf(name_, kLock) + ": " + errnoText());
    return ownLock_ >= 0;
}

bool JobListStore::writeAtomically(const std::string& text)
{
    const std::string fresh = pathOf(name_, kNewList);
    const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        log_("job list: cannot write " + fresh + ": " + errnoText());
        return false;
    }
    // The errno of a failed write or fsync is kept in why before close can overwrite it.
    bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    const std::string why = errnoText();
    written = ::close(fd) == 0 && written;
    // The rename happens only after the new file is whole and synced, so on any failure the old
    // list stays in place and the temporary file is removed.
    if (!written || ::rename(fresh.c_str(), ownFile().c_str()) != 0) {
        log_("job list: cannot write " + ownFile() + ": " + (written ? errnoText() : why));
        ::unlink(fresh.c_str());
        return false;
    }
    ownFileWritten_ = true;
    // By now the new list has replaced the old one, so a failed folder sync is only logged and the
    // save still counts as done.
    if (!syncFolder(folder_))
        log_("job list: cannot sync the folder " + folder_ + ": " + errnoText());
    return true;
}

bool JobListStore::save(const std::vector<SavedJob>& jobs)
{
    std::lock_guard lock(saving_);
    // An empty list deletes the file, so the next window finds nothing to offer. This path returns
    // true even when the unlink fails.
    if (jobs.empty()) {
        if (ownFileWritten_ && ::unlink(ownFile().c_str()) == 0)
            syncFolder(folder_);
        ownFileWritten_ = false;
        return true;
    }
    // The folder and this window's lock are made on the first non-empty save, so a window that
    // never holds a job leaves no files behind.
    return claimOwnList() && writeAtomically(savedListText(jobs));
}

std::vector<LeftList> JobListStore::leftLists()
{
    std::vector<LeftList> found;
    std::vector<std::string> names = namesEndingWith(folder_, kList);
    std::sort(names.begin(), names.end());  // by the time their windows started
    for (const std::string& name : names) {
        if (name == name_ || heldLocks_.contains(name))
            continue;
        // If the lock cannot be taken, the list's window is assumed to be still running, and its
        // list is left untouched.
        const int lock = takeLock(pathOf(name, kLock));
        if (lock < 0)
            continue;  // its window still runs
        // The lock is recorded before the file is read, so release can drop it on every path
        // below.
        heldLocks_[name] = lock;
        const std::string path = pathOf(name, kList);
        std::string text, reason;
        std::optional<std::vector<SavedJob>> jobs;
        if (readListFile(path, text, reason))
            jobs = savedListOf(text, reason);
        if (!jobs) {
            log_("job list " + path + " is not offered, set aside as " + name + kUnreadable + ": " + reason);
            ::rename(path.c_str(), pathOf(name, kUnreadable).c_str());
            release(name);
            continue;
        }
        // A list whose jobs are all finished has nothing to offer, so it is deleted rather than
        // returned.
        if (std::none_of(jobs->begin(), jobs->end(), isLeftToConvert)) {
            ::unlink(path.c_str());
            release(name);
            continue;
        }
        found.push_back(LeftList{name, std::move(*jobs)});
    }
    return found;
}

// Also removes a .jobs.new left by a write that was cut short. The list file itself is left to the
// caller.
void JobListStore::release(const std::string& name)
{
    ::unlink(pathOf(name, kNewList).c_str());
    ::unlink(pathOf(name, kLock).c_str());
    syncFolder(folder_);
    letGo(LeftList{name, {}});
}

void JobListStore::adopted(const LeftList& list)
{
    ::unlink(pathOf(list.name, kList).c_str());
    release(list.name);
}

void JobListStore::givenUp(const LeftList& list)
{
    // If the rename fails, the list stays as .jobs and the failure is logged; a later window would
    // offer it again.
    if (::rename(pathOf(list.name, kList).c_str(), pathOf(list.name, kDiscarded).c_str()) != 0)
        log_("job list: cannot set aside " + pathOf(list.name, kList) + ": " + errnoText());
    release(list.name);
    pruneDiscarded();
}

void JobListStore::letGo(const LeftList& list)
{
    // An unknown name changes nothing. Only the descriptor is closed; the files stay, so the next
    // window can take the list.
    if (auto held = heldLocks_.find(list.name); held != heldLocks_.end()) {
        ::close(held->second);
        heldLocks_.erase(held);
    }
}

void JobListStore::pruneDiscarded()
{
    std::vector<std::pair<timespec, std::string>> discarded;
    for (const std::string& name : namesEndingWith(folder_, kDiscarded))
        discarded.push_back({modifiedAt(pathOf(name, kDiscarded)), pathOf(name, kDiscarded)});
    if (discarded.size() <= kDiscardedKept)
        return;
    // Sorts newest first. With 7 files, indexes 5 and 6, the two oldest, are removed.
    std::sort(discarded.begin(), discarded.end(), [](const auto& a, const auto& b) { return earlier(b.first, a.first); });
    for (std::size_t i = kDiscardedKept; i < discarded.size(); ++i)
        ::unlink(discarded[i].second.c_str());
}

}  // namespace jobs
