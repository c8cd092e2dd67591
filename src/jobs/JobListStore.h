#pragma once
// Where the job lists are kept: one file per window in the state folder
// ($XDG_STATE_HOME/QuorvinXvid, by default ~/.local/state/QuorvinXvid), so
// that a window that ended with jobs not converted (closed mid-batch,
// crashed, killed, the power lost) has them offered back by the next one.
//
// Each window's list is NAME.jobs, written atomically: a new file
// (NAME.jobs.new) is written and synced, renamed over the old one, and the
// folder is synced, so the file is always either the old list or the new
// one, whole. Beside it NAME.lock, which the window holds locked (flock)
// as long as it runs; the kernel lets go of the lock when the window ends
// in any way, so a list whose lock can be taken is one whose owner has
// ended, and two windows never offer or adopt the same list.
//
// A list that cannot be read (cut short, empty, of another version, not a
// list at all) is set aside as NAME.unreadable with a line in the log and
// never offered; a list given up is kept as NAME.discarded (the five newest
// such) and never offered again.
//
// POSIX only: flock, fsync and rename.

#include "jobs/SavedJobList.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace jobs {

// The jobs a window that has ended left behind, with at least one job not
// converted.
struct LeftList {
    std::string name;  // its file's name in the folder, without ".jobs"
    std::vector<SavedJob> jobs;
};

class JobListStore {
public:
    using Log = std::function<void(const std::string& line)>;

    // `folder` is created when first written. `log` gets a line, naming the
    // file and the reason, for each list set aside or not written; it may be
    // called on the thread that saves.
    JobListStore(std::string folder, Log log);
    // Lets go of this window's lock and of the lists it took; its own list
    // stays for the next window, unless it was empty.
    ~JobListStore();
    JobListStore(const JobListStore&) = delete;
    JobListStore& operator=(const JobListStore&) = delete;

    // This window's list, as above; an empty list removes the file. False,
    // after a log line, when it cannot be written. Any one thread.
    bool save(const std::vector<SavedJob>& jobs);

    // The lists of windows that have ended, in the order the windows
    // started (the names begin with the start time). Their locks are
    // this store's from now on, so no other window offers them meanwhile.
    // Lists with nothing left to convert are removed.
    std::vector<LeftList> leftLists();
    // A left list whose jobs this window's list now holds (saved first):
    // its files are removed.
    void adopted(const LeftList& list);
    // A left list the user gave up: kept aside, never offered again.
    void givenUp(const LeftList& list);
    // A left list not taken now: offered to the next window.
    void letGo(const LeftList& list);

    // This window's list file.
    std::string ownFile() const;
    const std::string& folder() const { return folder_; }

private:
    std::string pathOf(const std::string& name, const char* suffix) const;
    bool claimOwnList();
    bool writeAtomically(const std::string& text);
    // Removes a taken list's lock (and a new file left half written) and lets go of it.
    void release(const std::string& name);
    void pruneDiscarded();

    std::string folder_;
    Log log_;
    std::string name_;  // this window's list
    std::mutex saving_;
    int ownLock_ = -1;
    bool ownFileWritten_ = false;
    std::map<std::string, int> heldLocks_;  // the left lists taken, by name
};

// Whether a left job is to be offered: it has not been converted yet.
bool isLeftToConvert(const SavedJob& job);

}  // namespace jobs
