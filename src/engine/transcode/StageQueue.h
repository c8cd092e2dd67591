#pragma once
// A queue of limited length between two stages of a task's pipeline: the
// demuxer and a decoder, a decoder and its filters, the filters and the
// encoder, the encoders and the muxer. Items (frames, packets) are moved
// through, never copied.
//
// push() waits while the queue is full and pop() while it is empty, so a
// fast stage waits for a slow one and the task holds only a few frames.
// A waiting side is woken only once half the queue is there for it (half
// of it filled for a consumer, half of it free for a producer), not for
// every item: the stages then hand over items in runs, and the threads
// sleep and wake a fraction as often. Nothing stays stuck by it: a
// producer waits only on a full queue, whose consumer the filling push has
// woken; a consumer asleep beside a few items is woken by the next pushes
// or the close(), since its producer is at work, waits for its own input,
// or waits on a full queue whose consumer is awake, down to the muxer.
// Each producer calls close() when it has sent its last item; once all
// have closed and the queue is drained, pop() reports the end. cancel()
// ends every wait at once, on either side: a stopped or failed task throws
// PipelineStopped out of the stages still waiting or still sending, so no
// stage stays stuck on a queue.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

namespace engine::transcoding {

// Thrown into a stage by a queue of a cancelled pipeline; not an error:
// the stage ends quietly and the reason is the stop or another stage's error.
struct PipelineStopped {};

// What a StageGroup cancels, whatever the queue holds.
class CancellableQueue {
public:
    virtual ~CancellableQueue() = default;
    virtual void cancel() = 0;
};

template <typename T>
class StageQueue final : public CancellableQueue {
public:
    enum class Wait { Item, Empty, End };

    explicit StageQueue(size_t capacity, int producers = 1)
        : capacity_(capacity), wakeAt_(std::max<size_t>(1, capacity / 2)), openProducers_(producers)
    {
    }

    // Waits for room; throws PipelineStopped (dropping the item) once cancelled.
    void push(T item)
    {
        std::unique_lock lock(mutex_);
        roomOrCancel_.wait(lock, [&] { return cancelled_ || items_.size() < capacity_; });
        if (cancelled_)
            throw PipelineStopped{};
        items_.push_back(std::move(item));
        if (items_.size() >= wakeAt_)
            itemOrEnd_.notify_one();
    }

    // The oldest item; nothing once every producer has closed and all items
    // are taken. Throws PipelineStopped once cancelled.
    std::optional<T> pop()
    {
        std::unique_lock lock(mutex_);
        itemOrEnd_.wait(lock, [&] { return cancelled_ || !items_.empty() || openProducers_ <= 0; });
        return takeLocked();
    }

    // As pop(), waiting at most `timeout`: Item (moved into `item`), Empty
    // (nothing came in time) or End.
    Wait popFor(std::chrono::milliseconds timeout, T& item)
    {
        std::unique_lock lock(mutex_);
        if (!itemOrEnd_.wait_for(lock, timeout, [&] { return cancelled_ || !items_.empty() || openProducers_ <= 0; }))
            return Wait::Empty;
        std::optional<T> taken = takeLocked();
        if (!taken)
            return Wait::End;
        item = std::move(*taken);
        return Wait::Item;
    }

    // One producer has sent its last item.
    void close()
    {
        std::lock_guard lock(mutex_);
        --openProducers_;
        itemOrEnd_.notify_all();
    }

    // Ends every wait; what the queue holds is dropped.
    void cancel() override
    {
        std::deque<T> dropped;
        {
            std::lock_guard lock(mutex_);
            cancelled_ = true;
            dropped.swap(items_);
        }
        itemOrEnd_.notify_all();
        roomOrCancel_.notify_all();
    }

private:
    std::optional<T> takeLocked()
    {
        if (cancelled_)
            throw PipelineStopped{};
        if (items_.empty())
            return std::nullopt;
        T item = std::move(items_.front());
        items_.pop_front();
        if (capacity_ - items_.size() >= wakeAt_)
            roomOrCancel_.notify_one();
        return item;
    }

    const size_t capacity_;
    const size_t wakeAt_;  // items (for a consumer) or room (for a producer) that wake a waiting side
    std::mutex mutex_;
    std::condition_variable itemOrEnd_;
    std::condition_variable roomOrCancel_;
    std::deque<T> items_;
    int openProducers_;
    bool cancelled_ = false;
};

}  // namespace engine::transcoding
