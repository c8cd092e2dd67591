// A batch's progress and time left on a clock the test moves: the share of
// the batch's duration, unknown durations counted as the average, the rate
// of the last minute of running time, and paused time left out.

#include "run/BatchProgress.h"

#include <gtest/gtest.h>

namespace {

using run::BatchProgress;
using namespace std::chrono_literals;

constexpr int64_t kSecond = 1'000'000;

struct Batch {
    BatchProgress::Clock::time_point now{};
    BatchProgress progress;
    explicit Batch(std::vector<int64_t> durations) : progress(std::move(durations), now) {}
    void after(std::chrono::milliseconds elapsed) { now += elapsed; }
    void report(int task, int64_t converted, int64_t duration = 0) { progress.progress(task, converted, duration, now); }
    // One task converting at `speed` times real time for `seconds`, one report a second.
    void convert(int task, int64_t& converted, int seconds, int64_t speed, int64_t duration = 0)
    {
        for (int i = 0; i < seconds; ++i) {
            after(1s);
            converted += speed * kSecond;
            report(task, converted, duration);
        }
    }
};

TEST(BatchProgress, TheShareCountsUnknownDurationsAsTheAverageAndEndedTasksAsDone)
{
    // 100 s, 300 s and one unknown (counted as 200 s): 600 s in all.
    Batch b({100 * kSecond, 300 * kSecond, 0});
    EXPECT_DOUBLE_EQ(*b.progress.fraction(), 0.0);
    b.report(0, 50 * kSecond);
    EXPECT_DOUBLE_EQ(*b.progress.fraction(), 50.0 / 600);
    // A failed task leaves nothing to convert; a finished one counts whole.
    b.progress.ended(1, BatchProgress::End::Failed, b.now);
    EXPECT_DOUBLE_EQ(*b.progress.fraction(), 350.0 / 600);
    b.progress.ended(0, BatchProgress::End::Finished, b.now);
    EXPECT_DOUBLE_EQ(*b.progress.fraction(), 400.0 / 600);
    // The unknown source tells its duration (500 s): the average moves too.
    b.report(2, 0, 500 * kSecond);
    EXPECT_DOUBLE_EQ(*b.progress.fraction(), 400.0 / 900);
    EXPECT_EQ(b.progress.finished(), 1);
    EXPECT_EQ(b.progress.failed(), 1);
    EXPECT_EQ(b.progress.running(), 1);
    b.progress.ended(2, BatchProgress::End::Stopped, b.now);
    EXPECT_DOUBLE_EQ(*b.progress.fraction(), 1.0);
    EXPECT_TRUE(b.progress.allEnded());
    EXPECT_EQ(b.progress.secondsLeft(), 0);
}

TEST(BatchProgress, NothingIsKnownWithoutADurationOrBeforeTheRateIsMeasured)
{
    Batch b({0, 0});
    int64_t converted = 0;
    b.convert(0, converted, 10, 2);
    EXPECT_FALSE(b.progress.fraction());
    EXPECT_FALSE(b.progress.secondsLeft());

    Batch c({60 * kSecond});
    int64_t done = 0;
    c.convert(0, done, 2, 3);
    EXPECT_DOUBLE_EQ(*c.progress.fraction(), 0.1);
    EXPECT_FALSE(c.progress.secondsLeft()) << "two seconds are not enough to go on";
    c.convert(0, done, 2, 3);
    EXPECT_EQ(c.progress.secondsLeft(), 16);  // 48 s of media left at 3 s a second
    EXPECT_EQ(c.progress.taskSecondsLeft(0), 16);
}

TEST(BatchProgress, TheRateIsThatOfTheLastMinute)
{
    Batch b({1000 * kSecond});
    int64_t converted = 0;
    b.convert(0, converted, 120, 1);  // 120 s at real time...
    b.convert(0, converted, 60, 4);   // ...then a minute four times as fast
    EXPECT_EQ(b.progress.secondsLeft(), (1000 - 360) / 4);
    b.convert(0, converted, 30, 1);  // half of the last minute slow again
    EXPECT_EQ(b.progress.secondsLeft(), (1000 - 390) * 60 / (30 * 4 + 30 * 1));
}

TEST(BatchProgress, PausedTimeDoesNotCount)
{
    Batch b({600 * kSecond, 600 * kSecond});
    int64_t first = 0;
    b.convert(0, first, 30, 2);
    const auto before = b.progress.secondsLeft();
    ASSERT_TRUE(before);
    b.progress.pause(b.now);
    b.after(60s);
    b.progress.resume(b.now);
    EXPECT_EQ(b.progress.secondsLeft(), before);
    b.convert(0, first, 10, 2);
    EXPECT_EQ(b.progress.secondsLeft(), (1200 - 80) / 2);
    EXPECT_EQ(b.progress.taskSecondsLeft(0), (600 - 80) / 2);
    // A running task's own rate; a waiting one has no time left of its own.
    EXPECT_FALSE(b.progress.taskSecondsLeft(1));
}

TEST(BatchProgress, TasksTogetherMakeTheRateAndReportsOfEndedTasksAreIgnored)
{
    Batch b({100 * kSecond, 100 * kSecond, 100 * kSecond});
    int64_t a = 0;
    int64_t c = 0;
    for (int i = 0; i < 10; ++i) {
        b.after(1s);
        a += 2 * kSecond;
        c += 3 * kSecond;
        b.report(0, a);
        b.report(1, c);
    }
    EXPECT_EQ(b.progress.secondsLeft(), (300 - 50) / 5);
    EXPECT_EQ(b.progress.taskSecondsLeft(0), 40);
    b.progress.ended(1, BatchProgress::End::Failed, b.now);
    b.report(1, 99 * kSecond);
    EXPECT_EQ(b.progress.running(), 1);
    EXPECT_DOUBLE_EQ(*b.progress.fraction(), 120.0 / 300);
    b.report(7, kSecond);  // no such task
    b.report(-1, kSecond);
    EXPECT_EQ(b.progress.tasks(), 3);
}

}  // namespace
