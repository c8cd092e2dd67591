#pragma once
// The threads of one task's pipeline: each stage (the demuxer, a stream's
// decoder, filters, encoder) runs on a thread of its own, started here.
//
// The first stage that fails cancels every queue the group watches, so
// the others stop waiting and end; join() waits for all of them and
// rethrows that first failure. A stop does the same through cancel(),
// without a failure. The destructor cancels and joins what still runs, so
// a task that unwinds (its muxer failed) never leaves a stage behind that
// uses what the task owned.
//
// FFmpeg's log lines from the stages' threads go to the task's log.

#include "engine/transcode/StageQueue.h"
#include "engine/transcode/TaskLog.h"

#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::transcoding {

class StageGroup {
public:
    explicit StageGroup(TaskLog& log) : log_(log) {}
    ~StageGroup();
    StageGroup(const StageGroup&) = delete;
    StageGroup& operator=(const StageGroup&) = delete;

    // A queue that cancel() and a failing stage end; it must outlive the group.
    void watch(CancellableQueue& queue);

    // Runs `stage` on a new thread. PipelineStopped ends it quietly; any
    // other exception is the task's failure.
    void start(std::function<void()> stage);

    // Every watched queue gives up; safe from any thread, more than once.
    void cancel();
    bool cancelled() const { return cancelled_; }

    // Waits for every stage; rethrows the first failure.
    void join();

private:
    void fail(std::exception_ptr error);

    TaskLog& log_;
    std::vector<CancellableQueue*> queues_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::exception_ptr firstError_;
    std::atomic<bool> cancelled_{false};
};

}  // namespace engine::transcoding
