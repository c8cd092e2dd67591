/*
 * Runs one worker thread that waits on a condition variable for a posted list or the end flag.
 * post replaces any list the thread has not yet taken. run writes each list it takes through the
 * store with the mutex released. flush waits until nothing is pending and nothing is being
 * written. The destructor sets the end flag and joins, and run still writes a pending list before
 * it returns.
 */
#include "jobs/ListSaver.h"

namespace jobs {

ListSaver::ListSaver(JobListStore& store) : store_(store), thread_([this] { run(); }) {}

ListSaver::~ListSaver()
{
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void ListSaver::post(std::vector<SavedJob> jobs)
{
    {
        std::lock_guard lock(mutex_);
        pending_ = std::move(jobs);
    }
    changed_.notify_all();
}

void ListSaver::flush()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !pending_ && !writing_; });
}

int ListSaver::saves() const
{
    std::lock_guard lock(mutex_);
    return saves_;
}

void ListSaver::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return pending_ || ending_; });
        if (!pending_)
            return;  // ending, with nothing left to write
        std::vector<SavedJob> jobs = std::move(*pending_);
        pending_.reset();
        writing_ = true;
        lock.unlock();
        // Saving outside the lock lets post replace pending_ meanwhile. writing_ keeps flush
        // waiting until this write is done.
        store_.save(jobs);
        lock.lock();
        writing_ = false;
        ++saves_;
        changed_.notify_all();
    }
}

}  // namespace jobs
