// The batch on the desktop, on the test's clock, with the recording
// platform's session: the sleep lock through start, pause, resume, stop and
// end; the dock entry's bar that never goes back and hides at the end; one
// notification for a batch that ended by itself and none otherwise; the
// title's percentage and time left.

#include "run/BatchDesktop.h"

#include "support/QtPrinting.h"
#include "support/RecordingDesktopSession.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using testsupport::RecordingDesktopSession;

constexpr int64_t kSecond = 1'000'000;

class BatchDesktopTest : public ::testing::Test {
protected:
    BatchDesktopTest()
    {
        run::BatchDesktopHooks hooks;
        hooks.log = [this](const QString& line) { log << line; };
        hooks.statusChanged = [this] { ++statusChanges; };
        hooks.now = [this] { return now; };
        desktop = std::make_unique<run::BatchDesktop>(session, std::move(hooks));
    }

    void report(int task, int64_t converted, int64_t duration = 0)
    {
        engine::TProgressInfo info;
        info.TaskIndex = task;
        info.CurrentDuration = converted;
        info.TotalDuration = duration;
        desktop->progress(info);
    }
    void end(int task, bool finished, bool failed = false)
    {
        engine::TTerminateInfo info;
        info.TaskIndex = task;
        info.Finished = finished;
        info.Exception = failed;
        info.ExceptionMsg = failed ? "broken" : "";
        desktop->taskEnded(info);
    }
    QStringList sleepCalls() const { return session.callsOf({"inhibitSleep", "allowSleep"}); }

    RecordingDesktopSession session;
    QStringList log;
    int statusChanges = 0;
    run::BatchProgress::Clock::time_point now{};
    std::unique_ptr<run::BatchDesktop> desktop;
};

const QString kWhy = QStringLiteral("inhibitSleep: 正在转换一批文件（共 2 个），转换完成前请勿睡眠");

TEST_F(BatchDesktopTest, TheSleepLockIsHeldWhileTheBatchConverts)
{
    desktop->started({{10 * kSecond}, {10 * kSecond}}, 1);
    EXPECT_TRUE(session.sleepHeld);
    desktop->paused();
    EXPECT_FALSE(session.sleepHeld);
    desktop->resumed();
    EXPECT_TRUE(session.sleepHeld);
    end(0, true);
    end(1, true);
    desktop->ended(QStringLiteral("/out"));
    EXPECT_FALSE(session.sleepHeld);
    EXPECT_EQ(sleepCalls(), (QStringList{kWhy, "allowSleep", kWhy, "allowSleep"}));

    // A stop lets go at once, a stop while paused too.
    session.calls.clear();
    desktop->started({{10 * kSecond}, {10 * kSecond}}, 1);
    desktop->stopping();
    EXPECT_FALSE(session.sleepHeld);
    desktop->ended(QStringLiteral("/out"));
    desktop->started({{10 * kSecond}, {10 * kSecond}}, 1);
    desktop->paused();
    desktop->stopping();
    desktop->ended(QStringLiteral("/out"));
    EXPECT_FALSE(session.sleepHeld);
    EXPECT_EQ(sleepCalls().first(), kWhy);
    EXPECT_EQ(sleepCalls().filter("inhibitSleep").size(), 2);
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(BatchDesktopTest, WithoutALockTheBatchRunsAndTheLogSaysWhyOnce)
{
    session.sleepLockRefusal = QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown: no logind");
    desktop->started({{10 * kSecond}}, 1);
    desktop->paused();
    desktop->resumed();
    report(0, 5 * kSecond);
    end(0, true);
    desktop->ended(QStringLiteral("/out"));
    desktop->started({{10 * kSecond}}, 1);
    EXPECT_EQ(log, QStringList{"The computer may sleep during the batch: no sleep lock "
                               "(org.freedesktop.DBus.Error.ServiceUnknown: no logind)"});
    EXPECT_EQ(session.notifications.size(), 1u);
}

TEST_F(BatchDesktopTest, OneNotificationForABatchThatEndedByItselfAndNoneAfterAStopOrAClose)
{
    desktop->started({{10 * kSecond}, {10 * kSecond}, {10 * kSecond}}, 1);
    end(0, true);
    end(1, false, true);
    end(2, true);
    desktop->ended(QStringLiteral("/home/me/输出"));
    ASSERT_EQ(session.notifications.size(), 1u);
    EXPECT_EQ(session.notifications[0].summary, QStringLiteral("转换结束：2 个文件已转换，1 个失败"));
    EXPECT_EQ(session.notifications[0].body, QStringLiteral("输出文件夹：/home/me/输出"));
    EXPECT_EQ(session.notifications[0].folder, QStringLiteral("/home/me/输出"));

    desktop->started({{10 * kSecond}}, 1);
    end(0, true);
    desktop->ended(QStringLiteral("/out"));
    ASSERT_EQ(session.notifications.size(), 2u);
    EXPECT_EQ(session.notifications[1].summary, QStringLiteral("转换完成：1 个文件已转换"));

    desktop->started({{10 * kSecond}, {10 * kSecond}}, 1);
    end(0, true);
    desktop->stopping();
    end(1, false);
    desktop->ended(QStringLiteral("/out"));
    EXPECT_EQ(session.notifications.size(), 2u);
    // The stop was the last batch's; the next one that ends by itself is told.
    desktop->started({{10 * kSecond}}, 1);
    end(0, true);
    desktop->ended(QStringLiteral("/out"));
    EXPECT_EQ(session.notifications.size(), 3u);

    desktop->started({{10 * kSecond}}, 1);
    desktop->closing();
    desktop->ended(QStringLiteral("/out"));  // nothing reaches a closed window, but if it did
    EXPECT_EQ(session.notifications.size(), 3u);
    EXPECT_FALSE(session.sleepHeld);
}

TEST_F(BatchDesktopTest, TheDockBarNeverGoesBackIsThrottledAndHidesAtTheEnd)
{
    // The second source's duration is not known: it counts as 10 s until
    // it tells 30 s, which would move the share back.
    desktop->started({{10 * kSecond}, {0}}, 1);
    for (int i = 1; i <= 8; ++i) {
        now += 100ms;
        report(0, i * kSecond / 2);
    }
    now += 1s;
    report(1, kSecond, 30 * kSecond);
    now += 1s;
    end(1, false, true);  // urgent at once
    now += 1s;
    end(0, true);
    desktop->ended(QStringLiteral("/out"));

    const auto& states = session.launcherStates;
    ASSERT_GE(states.size(), 4u);
    EXPECT_LE(states.size(), 2u + 4u + 3u) << "eight reports within 0.8 s, a few updates at most";
    for (size_t i = 1; i < states.size(); ++i)
        EXPECT_GE(states[i].progress, states[i - 1].progress) << i;
    EXPECT_EQ(states.front(), (platform::LauncherState{0, true, false}));
    EXPECT_TRUE(states[states.size() - 2].urgent);
    EXPECT_EQ(states.back(), (platform::LauncherState{1.0, false, true}));
}

TEST_F(BatchDesktopTest, TheTitleShowsPercentAndTimeLeftAndAPauseDoesNotMoveIt)
{
    EXPECT_EQ(desktop->titleStatus(), QString());
    desktop->started({{100 * kSecond}, {0}}, 1);
    EXPECT_EQ(desktop->titleStatus(), QStringLiteral("0% 剩余 N/A"));
    for (int i = 1; i <= 10; ++i) {
        now += 1s;
        report(0, i * 2 * kSecond);
    }
    // 20 s of 200 converted at 2 s a second.
    EXPECT_EQ(desktop->titleStatus(), QStringLiteral("10% 剩余 00:01:30"));
    EXPECT_EQ(desktop->taskTimeLeft(0), QStringLiteral("剩余 00:00:40"));
    EXPECT_EQ(desktop->taskTimeLeft(1), QString());
    desktop->paused();
    now += 60s;
    desktop->resumed();
    now += 1s;
    report(0, 22 * kSecond);
    EXPECT_EQ(desktop->titleStatus(), QStringLiteral("11% 剩余 00:01:29"));
    end(0, true);
    end(1, true);
    desktop->ended(QStringLiteral("/out"));
    EXPECT_EQ(desktop->titleStatus(), QString());
    EXPECT_GT(statusChanges, 10);
}

TEST(TimeLeftText, HoursAreNotCutAtADay)
{
    EXPECT_EQ(run::timeLeftText(190), QStringLiteral("00:03:10"));
    EXPECT_EQ(run::timeLeftText(27 * 3600 + 61), QStringLiteral("27:01:01"));
    EXPECT_EQ(run::timeLeftText(std::nullopt), QStringLiteral("N/A"));
}

}  // namespace
