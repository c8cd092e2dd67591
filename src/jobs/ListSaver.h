#pragma once
// Saves a window's job list on a thread of its own, so that writing and
// syncing the file never holds up the window: the window posts the list
// as it is now, and the thread writes the newest list posted, skipping any
// that a newer one replaced before its turn.

#include "jobs/JobListStore.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace jobs {

class ListSaver {
public:
    explicit ListSaver(JobListStore& store);
    // Writes what was posted last, then ends the thread.
    ~ListSaver();
    ListSaver(const ListSaver&) = delete;
    ListSaver& operator=(const ListSaver&) = delete;

    void post(std::vector<SavedJob> jobs);
    // Returns once everything posted so far is written.
    void flush();
    // How many lists were written.
    int saves() const;

private:
    void run();

    JobListStore& store_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<std::vector<SavedJob>> pending_;
    bool writing_ = false;
    bool ending_ = false;
    int saves_ = 0;
    std::thread thread_;
};

}  // namespace jobs
