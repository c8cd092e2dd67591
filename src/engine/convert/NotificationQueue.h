#pragma once
// The converter's notifications on their way to the owner. Each is posted
// to the dispatcher as it is raised, so the owner gets them in the order
// they were raised. A task's progress is merged: while a delivery of its
// figures is queued, newer figures replace the waiting ones instead of
// queueing another, so a lane never waits for an owner that falls behind.
//
// The re-entrancy rule: a notification counts as delivered once its
// handler has been entered, before the handler runs. The owner can so wait
// for everything raised so far from inside a handler (Stop(true) does)
// without waiting for the handler it is in, and a handler may run a nested
// event loop in which the notifications behind it are delivered.
//
// Locking: one mutex of its own, the innermost lock of the converter: it
// is taken alone or under the converter's mutex, and the only call made
// while it is held is the dispatcher's post(), so that notifications are
// queued in the order they were raised. It is never held while a handler
// runs.

#include "engine/Dispatcher.h"
#include "engine/TaskRecords.h"

#include <functional>
#include <map>
#include <mutex>

namespace engine {

class NotificationQueue {
public:
    using ProgressHandler = std::function<void(const TProgressInfo&)>;
    using TerminateHandler = std::function<void(const TTerminateInfo&)>;

    // The handlers are read on the owner's thread as each notification is
    // delivered; an empty one drops its notifications.
    NotificationQueue(Dispatcher& dispatcher, const ProgressHandler& onProgress, const TerminateHandler& onTerminate);
    NotificationQueue(const NotificationQueue&) = delete;
    NotificationQueue& operator=(const NotificationQueue&) = delete;

    // Any thread.
    void postTerminate(TTerminateInfo info);
    void postProgress(const TProgressInfo& info);
    // Figures not yet delivered are dropped (the tasks were renumbered).
    void dropProgress();
    // Every notification posted so far has been delivered.
    bool allDelivered() const;

private:
    Dispatcher& dispatcher_;
    const ProgressHandler& onProgress_;
    const TerminateHandler& onTerminate_;

    mutable std::mutex mutex_;
    int pending_ = 0;                        // posted, not yet delivered
    std::map<int, TProgressInfo> progress_;  // the newest undelivered figures, by task
};

}  // namespace engine
