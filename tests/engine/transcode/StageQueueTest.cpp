// The machinery of a task's pipeline: queues that hold only a few items,
// report the end once every producer has closed, and let every waiting
// stage go when the task stops or a stage fails; a group of stage threads
// that hands the first failure to the task and never leaves a thread behind.

#include "engine/transcode/StageGroup.h"
#include "engine/transcode/StageQueue.h"
#include "engine/transcode/TranscodeError.h"

#include "RecordingObserver.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace {

using engine::transcoding::PipelineStopped;
using engine::transcoding::StageGroup;
using engine::transcoding::StageQueue;
using engine::transcoding::TranscodeError;
using namespace std::chrono_literals;

using Queue = StageQueue<std::unique_ptr<int>>;

// Waits until `done` or a generous deadline; false at the deadline.
template <class Predicate>
bool eventually(Predicate done)
{
    // Polls every millisecond for at most 30 s, so a passing check ends the wait early.
    for (auto until = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < until;) {
        if (done())
            return true;
        std::this_thread::sleep_for(1ms);
    }
    // One last check, so a condition met just at the deadline still counts.
    return done();
}

TEST(StageQueue, AFullQueueHoldsTheProducerUntilTheConsumerTakesAnItem)
{
    Queue queue(2);
    queue.push(std::make_unique<int>(1));
    queue.push(std::make_unique<int>(2));
    std::atomic<bool> pushed = false;
    std::thread producer([&] {
        queue.push(std::make_unique<int>(3));
        pushed = true;
        queue.close();
    });
    // Gives the producer time to block; if push() did not wait on a full queue, `pushed` would
    // already be true.
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(pushed) << "a third item went into a queue of two";

    std::vector<int> taken;
    // pop() yields items until the producer's close() and the last item are both past, then an
    // empty optional.
    while (std::optional<std::unique_ptr<int>> item = queue.pop())
        taken.push_back(**item);
    producer.join();
    EXPECT_TRUE(pushed);
    EXPECT_EQ(taken, (std::vector<int>{1, 2, 3}));
}

// A waiting side is woken only once half the queue is there for it; every
// item must still arrive, in order, with queues of every length, one or two
// producers, and either side the slower one (a producer that pauses leaves
// its consumer asleep beside fewer items than wake it).
struct HandOverCase {
    const char* name;
    size_t capacity;
    int producers;
    bool slowProducer;
    bool slowConsumer;
};

class StageQueueHandOver : public testing::TestWithParam<HandOverCase> {};

TEST_P(StageQueueHandOver, EveryItemArrivesInOrderWithoutAStall)
{
    const HandOverCase c = GetParam();
    constexpr int perProducer = 300;
    // The second argument is the number of producers, each of which must call close() before pop()
    // reports the end.
    Queue queue(c.capacity, c.producers);
    std::vector<std::future<void>> producers;
    for (int p = 0; p < c.producers; ++p)
        producers.push_back(std::async(std::launch::async, [&, p] {
            for (int i = 0; i < perProducer; ++i) {
                // Each value carries its producer and its sequence number: producer 1's item 5 is
                // 1 * 300 + 5 = 305.
                queue.push(std::make_unique<int>(p * perProducer + i));
                if (c.slowProducer && i % 7 == 0)
                    std::this_thread::sleep_for(1ms);
            }
            queue.close();
        }));
    auto consumer = std::async(std::launch::async, [&] {
        std::vector<int> next(size_t(c.producers), 0);
        int taken = 0;
        while (auto item = queue.pop()) {
            // Undoes that encoding: 305 / 300 gives producer 1 and 305 % 300 gives 5, which must
            // equal that producer's next expected number.
            int from = **item / perProducer;
            EXPECT_EQ(**item % perProducer, next[size_t(from)]++) << "an item of producer " << from << " out of order";
            ++taken;
            if (c.slowConsumer && taken % 7 == 0)
                std::this_thread::sleep_for(1ms);
        }
        return taken;
    });

    bool ended = consumer.wait_for(60s) == std::future_status::ready;
    // Without this the blocked producer and consumer threads would keep the futures' destructors
    // waiting, and the test would hang instead of failing.
    if (!ended)
        queue.cancel();  // lets the stuck threads go before the test fails
    ASSERT_TRUE(ended) << "the hand-over stalled with a queue of " << c.capacity;
    EXPECT_EQ(consumer.get(), c.producers * perProducer);
}

INSTANTIATE_TEST_SUITE_P(Lengths, StageQueueHandOver,
                         testing::Values(HandOverCase{"OfOne", 1, 1, false, false},
                                         HandOverCase{"OfTwoSlowProducer", 2, 1, true, false},
                                         HandOverCase{"OfThreeSlowConsumer", 3, 1, false, true},
                                         HandOverCase{"OfFourSlowProducer", 4, 1, true, false},
                                         HandOverCase{"OfEightSlowConsumer", 8, 1, false, true},
                                         HandOverCase{"OfSixteenTwoSlowProducers", 16, 2, true, false},
                                         HandOverCase{"OfSixteenTwoProducersSlowConsumer", 16, 2, false, true},
                                         HandOverCase{"OfFiveTwoProducers", 5, 2, false, false}),
                         [](const testing::TestParamInfo<HandOverCase>& tested) { return std::string(tested.param.name); });

TEST(StageQueue, EndsOnlyWhenEveryProducerHasClosedAndEveryItemIsTaken)
{
    // A capacity of 4 shared by two producers, so one close() alone does not end the queue.
    StageQueue<int> queue(4, 2);
    int item = 0;
    queue.push(7);
    queue.close();
    EXPECT_EQ(queue.popFor(1ms, item), StageQueue<int>::Wait::Item);
    EXPECT_EQ(item, 7);
    // Empty, not End: the queue is drained but the second producer has not closed.
    EXPECT_EQ(queue.popFor(20ms, item), StageQueue<int>::Wait::Empty) << "one producer is still open";

    queue.push(8);
    queue.close();
    EXPECT_EQ(queue.popFor(1ms, item), StageQueue<int>::Wait::Item) << "an item sent before the end was lost";
    EXPECT_EQ(item, 8);
    // End only once both producers have closed and item 8 has been taken.
    EXPECT_EQ(queue.popFor(1ms, item), StageQueue<int>::Wait::End);
    EXPECT_EQ(queue.pop(), std::nullopt);
}

TEST(StageQueue, CancelReleasesAWaitingProducerAndAWaitingConsumer)
{
    Queue full(1);
    full.push(std::make_unique<int>(1));
    Queue empty(1);
    // Blocks, since the queue of one is already full.
    auto producer = std::async(std::launch::async, [&] { full.push(std::make_unique<int>(2)); });
    // Blocks, since nothing is ever pushed.
    auto consumer = std::async(std::launch::async, [&] { return empty.pop(); });
    std::this_thread::sleep_for(50ms);
    full.cancel();
    empty.cancel();
    ASSERT_EQ(producer.wait_for(30s), std::future_status::ready) << "push() still waits after cancel()";
    ASSERT_EQ(consumer.wait_for(30s), std::future_status::ready) << "pop() still waits after cancel()";
    EXPECT_THROW(producer.get(), PipelineStopped);
    EXPECT_THROW(consumer.get(), PipelineStopped);
    // After cancel() the item still held is not handed out; pop() throws instead.
    EXPECT_THROW(full.pop(), PipelineStopped) << "a cancelled queue still hands out what it held";
}

// Three stages in a row, as a stream's decoder, filters and encoder are.
struct Chain {
    // Queues of two keep the producing stages blocked most of the time, so a stop must reach
    // threads waiting in push().
    Queue first{2};
    Queue second{2};
    std::atomic<int> delivered = 0;

    void start(StageGroup& stages, int failAt)
    {
        // Watched queues are ones the group can cancel when it stops, releasing any stage blocked
        // on them.
        stages.watch(first);
        stages.watch(second);
        // Pushes without end and never closes `first`, so only a cancel or a failure elsewhere
        // ends this stage.
        stages.start([this] {
            for (int i = 0;; ++i)
                first.push(std::make_unique<int>(i));
        });
        stages.start([this, failAt] {
            while (auto item = first.pop()) {
                // Items start at 0, so a failAt of -1 never matches and the chain runs until it is
                // stopped.
                if (**item == failAt)
                    throw TranscodeError("Cannot decode 'clip.mp4' at item " + std::to_string(failAt));
                second.push(std::move(*item));
            }
        });
        stages.start([this] {
            // Counts what the last stage received; read by the tests from another thread, hence
            // the atomic.
            while (second.pop())
                ++delivered;
        });
    }
};

TEST(StageGroup, TheFirstFailureStopsEveryStageAndReachesTheTask)
{
    testsupport::RecordingObserver observer;
    engine::transcoding::TaskLog log(observer, 5);
    Chain chain;
    StageGroup stages(log);
    chain.start(stages, 50);
    // Given 60 s and the message to report, so a join() that never returns is noticed.
    testsupport::Watchdog watchdog(60s, "join() after a failing stage did not return");
    try {
        stages.join();
        ADD_FAILURE() << "join() did not throw the stage's failure";
    } catch (const TranscodeError& error) {
        // join() must rethrow the stage's own error with its text intact, not a PipelineStopped
        // from the stages that were released.
        EXPECT_STREQ(error.what(), "Cannot decode 'clip.mp4' at item 50");
    }
    // Items 0 to 49 may pass the middle stage before item 50 throws, so at most 50 reach the end.
    EXPECT_LE(chain.delivered, 50);
}

TEST(StageGroup, ACancelledGroupEndsItsStagesWithoutAFailure)
{
    testsupport::RecordingObserver observer;
    engine::transcoding::TaskLog log(observer, 5);
    Chain chain;
    StageGroup stages(log);
    chain.start(stages, -1);
    // Waits until all three stages are really running before stopping them.
    ASSERT_TRUE(eventually([&] { return chain.delivered > 10; })) << "the stages delivered nothing";
    testsupport::Watchdog watchdog(60s, "join() after cancel() did not return");
    stages.cancel();
    // A cancel is a stop, not a failure: the PipelineStopped each stage ends with must not come
    // out of join().
    EXPECT_NO_THROW(stages.join());
}

TEST(StageGroup, ATaskThatUnwindsLeavesNoStageBehind)
{
    testsupport::RecordingObserver observer;
    engine::transcoding::TaskLog log(observer, 5);
    // The chain is on the heap so that it can be freed right after the group, exposing any stage
    // that outlives it.
    auto chain = std::make_unique<Chain>();
    {
        testsupport::Watchdog watchdog(60s, "a StageGroup's destructor did not end its stages");
        // Leaving this block destroys the group without join() or cancel(); its destructor has to
        // stop and wait for all three stages.
        StageGroup stages(log);
        chain->start(stages, -1);
        ASSERT_TRUE(eventually([&] { return chain->delivered > 10; })) << "the stages delivered nothing";
    }
    // Read before the chain is freed.
    int delivered = chain->delivered;
    chain.reset();  // a stage still running would now use freed queues, which the sanitizer reports
    EXPECT_GT(delivered, 10);
}

}  // namespace
