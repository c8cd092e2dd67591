/*
 * Each stage runs on its own thread, and the first failure is recorded under the mutex before
 * every watched queue is cancelled, so join() can wait for all threads and then rethrow that
 * failure.
 */
#include "engine/transcode/StageGroup.h"

namespace engine::transcoding {

StageGroup::~StageGroup()
{
    cancel();
    for (std::thread& thread : threads_)
        if (thread.joinable())
            thread.join();
}

void StageGroup::watch(CancellableQueue& queue)
{
    queues_.push_back(&queue);
}

void StageGroup::start(std::function<void()> stage)
{
    threads_.emplace_back([this, stage = std::move(stage)] {
        log_.bindThisThread();
        try {
            stage();
        } catch (const PipelineStopped&) {
        } catch (...) {
            fail(std::current_exception());
        }
    });
}

void StageGroup::fail(std::exception_ptr error)
{
    {
        std::lock_guard lock(mutex_);
        // A failure that arrives after a cancel is dropped, because it is taken as a result of the
        // stop rather than its cause.
        if (!firstError_ && !cancelled_)
            firstError_ = std::move(error);
    }
    cancel();
}

void StageGroup::cancel()
{
    cancelled_ = true;
    for (CancellableQueue* queue : queues_)
        queue->cancel();
}

void StageGroup::join()
{
    for (std::thread& thread : threads_)
        if (thread.joinable())
            thread.join();
    std::lock_guard lock(mutex_);
    if (firstError_)
        std::rethrow_exception(firstError_);
}

}  // namespace engine::transcoding
