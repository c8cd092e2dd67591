// A batch's progress and time left on a clock the test moves: the share of
// the batch's duration, unknown durations counted as the average, each
// task at its own pace per share of the machine's cores on the lanes,
// waiting tasks at the pace of their kind, and paused or slept time left
// out. The fake machine has two cores; its tasks convert at the speeds a
// test gives while that many run, and a task whose lane mates end speeds
// up by the share they leave it.

#include "run/BatchProgress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

using run::BatchProgress;
using namespace std::chrono_literals;

constexpr int64_t kSecond = 1'000'000;

struct Batch {
    BatchProgress::Clock::time_point now{};
    BatchProgress progress;
    std::map<int, int64_t> converted;
    Batch(int lanes, std::vector<run::PlannedTask> tasks) : progress(std::move(tasks), lanes, now, 2) {}
    void after(std::chrono::milliseconds elapsed) { now += elapsed; }
    void report(int task, int64_t media, int64_t duration = 0) { progress.progress(task, media, duration, now); }
    // Tasks converting side by side, each at its own multiple of real
    // time, for `seconds`, each reporting once a second.
    void run(int seconds, const std::map<int, int64_t>& speeds, int64_t duration = 0)
    {
        for (int i = 0; i < seconds; ++i) {
            after(1s);
            for (const auto& [task, speed] : speeds) {
                converted[task] += speed * kSecond;
                report(task, converted[task], duration);
            }
        }
    }
    void end(int task, BatchProgress::End how = BatchProgress::End::Finished) { progress.ended(task, how, now); }
};

TEST(BatchProgress, TheShareCountsUnknownDurationsAsTheAverageAndEndedTasksAsDone)
{
    // 100 s, 300 s and one unknown (counted as 200 s): 600 s in all.
    Batch b(1, {{100 * kSecond}, {300 * kSecond}, {0}});
    EXPECT_DOUBLE_EQ(*b.progress.fraction(), 0.0);
    b.report(0, 50 * kSecond);
    EXPECT_DOUBLE_EQ(*b.progress.fraction(), 50.0 / 600);
    // A failed task leaves nothing to convert; a finished one counts whole.
    b.end(1, BatchProgress::End::Failed);
    EXPECT_DOUBLE_EQ(*b.progress.fraction(), 350.0 / 600);
    b.end(0);
    EXPECT_DOUBLE_EQ(*b.progress.fraction(), 400.0 / 600);
    // The unknown source tells its duration (500 s): the average moves too.
    b.report(2, 0, 500 * kSecond);
    EXPECT_DOUBLE_EQ(*b.progress.fraction(), 400.0 / 900);
    EXPECT_EQ(b.progress.finished(), 1);
    EXPECT_EQ(b.progress.failed(), 1);
    EXPECT_EQ(b.progress.running(), 1);
    b.end(2, BatchProgress::End::Stopped);
    EXPECT_DOUBLE_EQ(*b.progress.fraction(), 1.0);
    EXPECT_TRUE(b.progress.allEnded());
    EXPECT_EQ(b.progress.secondsLeft(), 0);
    // Reports and ends of ended tasks, and of tasks that do not exist, change nothing.
    b.report(1, 99 * kSecond);
    b.end(0, BatchProgress::End::Failed);
    b.report(7, kSecond);
    b.report(-1, kSecond);
    EXPECT_EQ(b.progress.finished(), 1);
    EXPECT_EQ(b.progress.failed(), 1);
    EXPECT_EQ(b.progress.tasks(), 3);
}

TEST(BatchProgress, NothingIsKnownWithoutADurationOrBeforeAPaceIsMeasured)
{
    Batch b(1, {{0}, {0}});
    b.run(10, {{0, 2}});
    EXPECT_FALSE(b.progress.fraction());
    EXPECT_FALSE(b.progress.secondsLeft());

    Batch c(1, {{60 * kSecond}});
    EXPECT_FALSE(c.progress.secondsLeft()) << "nothing has run yet";
    c.run(2, {{0, 3}});
    EXPECT_DOUBLE_EQ(*c.progress.fraction(), 0.1);
    EXPECT_FALSE(c.progress.secondsLeft()) << "two seconds are not enough to go on";
    EXPECT_FALSE(c.progress.taskSecondsLeft(0));
    c.run(2, {{0, 3}});
    EXPECT_EQ(c.progress.secondsLeft(), 16);  // 48 s of media left at 3 s a second
    EXPECT_EQ(c.progress.taskSecondsLeft(0), 16);
}

TEST(BatchProgress, ATasksPaceIsThatOfItsLastMinute)
{
    Batch b(1, {{1000 * kSecond}});
    b.run(120, {{0, 1}});  // 120 s at real time...
    b.run(60, {{0, 4}});   // ...then a minute four times as fast
    EXPECT_EQ(b.progress.secondsLeft(), (1000 - 360) / 4);
    b.run(30, {{0, 1}});  // half of the last minute slow again
    EXPECT_EQ(b.progress.secondsLeft(), (1000 - 390) * 60 / (30 * 4 + 30 * 1));
}

// Two lanes; an MP3 kind at ten times real time and an H.264 kind at real
// time. One rate for the whole batch (110 s of media in 10 s) would say 25 s.
TEST(BatchProgress, TasksOfDifferentPacesFinishOnTheirLanesAndWaitingOnesTakeTheirKindsPace)
{
    Batch b(2, {{100 * kSecond, "mp3"}, {60 * kSecond, "h264"}, {200 * kSecond, "mp3"}, {30 * kSecond, "h264"}});
    b.run(10, {{0, 10}, {1, 1}});
    b.end(0);
    // Task 1 needs 50 s more; task 2 takes the free lane (20 s at the MP3
    // pace), then task 3 (30 s at the H.264 pace): both lanes end at 50 s.
    EXPECT_EQ(b.progress.secondsLeft(), 50);
    EXPECT_EQ(b.progress.taskSecondsLeft(1), 50);
    EXPECT_FALSE(b.progress.taskSecondsLeft(2)) << "a waiting task has no time left of its own";

    b.run(10, {{1, 1}, {2, 10}});
    EXPECT_EQ(b.progress.taskSecondsLeft(2), 10);
    EXPECT_EQ(b.progress.taskSecondsLeft(1), 40);
    EXPECT_EQ(b.progress.secondsLeft(), 40);

    // More lanes than tasks: the last one starts at once, beside task 0,
    // and has the cores to itself once task 0 has ended (at 40 s, with 20 s
    // of its media left: 5 s at twice the pace).
    Batch wide(3, {{100 * kSecond, "h264"}, {100 * kSecond, "h264"}});
    wide.run(10, {{0, 2}});
    EXPECT_EQ(wide.progress.secondsLeft(), 45);
}

TEST(BatchProgress, AStartingTaskBorrowsThePaceOfItsKindThenOfTheBatch)
{
    Batch b(1, {{100 * kSecond, "mpeg4"}, {100 * kSecond, "mpeg4"}, {100 * kSecond, "wmv"}});
    b.run(20, {{0, 5}});
    b.end(0);
    b.run(1, {{1, 2}});                            // a slow start, not yet enough to go on by itself
    EXPECT_EQ(b.progress.taskSecondsLeft(1), 20);  // 98 s at the 5 s a second of its kind
    b.run(4, {{1, 2}});
    EXPECT_EQ(b.progress.taskSecondsLeft(1), (100 - 10) / 2);
    // No WMV task has run yet: the batch's pace so far stands in for it,
    // 110 s of media in 25 s (each task measured from the moment its lane
    // freed up: the batch's start, the end of task 0).
    EXPECT_EQ(b.progress.secondsLeft(), std::llround(45 + 100.0 * 25 / 110));
}

// The encoders' delayed frames and the file's trailer come after the last
// media time a task reports: a task takes as long after it as the finished
// ones of its kind took.
TEST(BatchProgress, ARunningTaskEndsAsLongAfterItsLastMediaAsItsKindDid)
{
    Batch b(1, {{20 * kSecond, "h264"}, {30 * kSecond, "h264"}});
    b.run(10, {{0, 2}});
    b.after(4s);
    b.report(0, 20 * kSecond);
    b.end(0);
    b.run(10, {{1, 1}});
    EXPECT_EQ(b.progress.taskSecondsLeft(1), 20 + 4);
    EXPECT_EQ(b.progress.secondsLeft(), 20 + 4);
    b.run(20, {{1, 1}});
    EXPECT_EQ(b.progress.fraction(), 1.0);
    EXPECT_EQ(b.progress.secondsLeft(), 4);
    b.after(3s);
    b.report(1, 30 * kSecond);
    EXPECT_EQ(b.progress.secondsLeft(), 1);
    b.after(2s);
    b.report(1, 30 * kSecond);
    EXPECT_EQ(b.progress.secondsLeft(), 0);
}

// An unknown duration counts as the known ones' average on its lane too,
// until the task reports its own.
TEST(BatchProgress, AnUnknownDurationTakesItsLaneForTheAverageUntilItIsTold)
{
    Batch b(2, {{100 * kSecond, "a"}, {0, "a"}, {300 * kSecond, "a"}});
    b.run(10, {{0, 2}, {1, 2}});
    // Task 0: 40 s; task 1 counts as 200 s: 90 s; task 2 after task 0 has
    // 100 s of its 300 s converted when task 1 ends, and the rest at 4 s a
    // second: 90 + 50 s.
    EXPECT_EQ(b.progress.secondsLeft(), 140);
    EXPECT_FALSE(b.progress.taskSecondsLeft(1));
    b.after(1s);
    b.report(0, 22 * kSecond);
    b.report(1, 22 * kSecond, 32 * kSecond);
    // Now 32 s long, it ends first (5 s), and task 2 (300 s) follows it:
    // 68 s of it beside task 0 until task 0 ends (39 s), the rest alone.
    EXPECT_EQ(b.progress.taskSecondsLeft(1), 5);
    EXPECT_EQ(b.progress.secondsLeft(), 39 + (300 - 68) / 4);
}

// After a pause the estimate goes on from where it stood: five seconds
// later it is five seconds less. (With one rate for the whole batch, the
// fast MP3 task of the first seconds weighed less and less in the last
// minute's rate, and the estimate rose by 4 s instead.)
TEST(BatchProgress, PausedTimeDoesNotCount)
{
    Batch b(2, {{100 * kSecond, "mp3"}, {200 * kSecond, "h264"}, {100 * kSecond, "h264"}});
    b.run(10, {{0, 10}, {1, 1}});
    b.end(0);
    b.run(10, {{1, 1}, {2, 1}});
    const auto before = b.progress.secondsLeft();
    ASSERT_TRUE(before);
    EXPECT_EQ(before, 90 + 90 / 2);  // task 1 alone after task 2 ends
    b.progress.pause(b.now);
    b.after(60s);
    // A report sent before the pause arrives while paused.
    b.report(1, b.converted[1]);
    EXPECT_EQ(b.progress.secondsLeft(), before);
    b.progress.resume(b.now);
    EXPECT_EQ(b.progress.secondsLeft(), before);
    b.run(5, {{1, 1}, {2, 1}});
    EXPECT_EQ(b.progress.secondsLeft(), *before - 5);
    EXPECT_EQ(b.progress.taskSecondsLeft(2), 100 - 15);
}

// Two lanes on two cores: a long task converts at real time beside a short
// one and at twice real time alone. Its pace of the last minute taken as it
// was would put the batch's end where it would be if the short task never
// ended, and learn the faster pace only as the minute moved on.
TEST(BatchProgress, ATaskLeftAloneConvertsFasterOnTheCoresTheOthersLeft)
{
    Batch b(2, {{100 * kSecond, "h264"}, {20 * kSecond, "mp3"}});
    // The short task ends at 20 s; the long one has 80 s of media left then
    // and ends 40 s later.
    constexpr int kEnd = 60;
    for (int second = 1; second <= kEnd; ++second) {
        if (second <= 20)
            b.run(1, {{0, 1}, {1, 1}});
        else
            b.run(1, {{0, 2}});
        if (second == 20)
            b.end(1);
        if (second >= 3) {
            EXPECT_EQ(b.progress.secondsLeft(), kEnd - second) << "after " << second << " s";
            EXPECT_EQ(b.progress.taskSecondsLeft(0), kEnd - second) << "after " << second << " s";
        }
    }
}

// A clock that counts the machine's sleep jumps by hours between two
// reports: those hours are not time the task spent converting.
TEST(BatchProgress, ASleepOfTheMachineIsNotRunningTime)
{
    Batch b(1, {{600 * kSecond}});
    b.run(30, {{0, 2}});
    const auto before = b.progress.secondsLeft();
    ASSERT_EQ(before, (600 - 60) / 2);
    b.after(2h);
    b.run(1, {{0, 2}});
    EXPECT_NEAR(double(*b.progress.secondsLeft()), double(*before), 10.0);
    b.run(10, {{0, 2}});
    EXPECT_NEAR(double(*b.progress.taskSecondsLeft(0)), (600.0 - 82) / 2, 10.0);
}

}  // namespace
