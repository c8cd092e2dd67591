#include "engine/QueueDispatcher.h"

namespace engine {

QueueDispatcher::QueueDispatcher() : owner_(std::this_thread::get_id()) {}

void QueueDispatcher::post(std::function<void()> fn)
{
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(fn));
    wake_.notify_all();
}

// One item at a time off the shared queue, so that a pump nested inside an
// item (a handler that waits with waitPumping) goes on with the very next
// item, and the order holds.
int QueueDispatcher::pump(std::chrono::milliseconds wait)
{
    size_t queuedNow = 0;
    {
        std::unique_lock lock(mutex_);
        if (queue_.empty() && wait.count() > 0)
            wake_.wait_for(lock, wait, [&] { return !queue_.empty(); });
        queuedNow = queue_.size();
    }
    int ran = 0;
    for (; static_cast<size_t>(ran) < queuedNow; ++ran) {
        std::function<void()> fn;
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty())
                break;  // a nested pump ran the rest
            fn = std::move(queue_.front());
            queue_.pop_front();
        }
        fn();
    }
    return ran;
}

void QueueDispatcher::waitPumping(const std::function<bool()>& done)
{
    while (!done())
        pump(std::chrono::milliseconds(10));
    pump();
}

}  // namespace engine
