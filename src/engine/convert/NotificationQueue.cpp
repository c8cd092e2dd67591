/*
 * Posts each notification to the dispatcher under the queue's mutex and counts it as pending until
 * its delivery is entered. Progress is kept per task in a map, which the single queued delivery
 * for that task empties.
 */
#include "engine/convert/NotificationQueue.h"

#include <optional>

namespace engine {

NotificationQueue::NotificationQueue(Dispatcher& dispatcher, const ProgressHandler& onProgress,
                                     const TerminateHandler& onTerminate)
    : dispatcher_(dispatcher), onProgress_(onProgress), onTerminate_(onTerminate)
{
}

void NotificationQueue::postTerminate(TTerminateInfo info)
{
    std::lock_guard lock(mutex_);
    ++pending_;
    dispatcher_.post([this, info = std::move(info)] {
        {
            std::lock_guard delivered(mutex_);
            // The count drops before the handler runs, so allDelivered() can turn true from inside
            // a handler.
            --pending_;
        }
        if (onTerminate_)
            onTerminate_(info);
    });
}

// One delivery per task is queued at a time; it takes whatever figures are
// newest when it runs.
void NotificationQueue::postProgress(const TProgressInfo& info)
{
    std::lock_guard lock(mutex_);
    // insert_or_assign gives false when the task already had waiting figures: a delivery for it is
    // then queued and will take these.
    const bool deliveryQueued = !progress_.insert_or_assign(info.TaskIndex, info).second;
    if (deliveryQueued)
        return;
    ++pending_;
    dispatcher_.post([this, index = info.TaskIndex] {
        std::optional<TProgressInfo> newest;
        {
            std::lock_guard delivered(mutex_);
            --pending_;
            // After a dropProgress() nothing is found here, and the delivery only settles the
            // count.
            if (auto found = progress_.find(index); found != progress_.end()) {
                newest = found->second;
                progress_.erase(found);
            }
        }
        if (newest && onProgress_)
            onProgress_(*newest);
    });
}

void NotificationQueue::dropProgress()
{
    std::lock_guard lock(mutex_);
    progress_.clear();
}

bool NotificationQueue::allDelivered() const
{
    std::lock_guard lock(mutex_);
    return pending_ == 0;
}

}  // namespace engine
