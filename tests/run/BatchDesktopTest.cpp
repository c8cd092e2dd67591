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
    void end(int task, bool finished, bool failed = false, bool incomplete = false)
    {
        engine::TTerminateInfo info;
        info.TaskIndex = task;
        info.Finished = finished;
        info.Incomplete = incomplete;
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
    desktop->started({{10 * kSecond}, {10 * kSecond}, {10 * kSecond}, {10 * kSecond}}, 1);
    end(0, true);
    end(1, false, true);
    end(2, true);
    end(3, false, false, true);
    desktop->ended(QStringLiteral("/home/me/输出"));
    ASSERT_EQ(session.notifications.size(), 1u);
    EXPECT_EQ(session.notifications[0].summary,
              QStringLiteral("转换结束：2 个文件已转换，1 个不完整（源文件被截断或已损坏），1 个失败"));
    EXPECT_EQ(session.notifications[0].body, QStringLiteral("输出文件夹：/home/me/输出"));
    EXPECT_EQ(session.notifications[0].folder, QStringLiteral("/home/me/输出"));

    desktop->started({{10 * kSecond}}, 1);
    end(0, true);
    desktop->ended(QStringLiteral("/out"));
    ASSERT_EQ(session.notifications.size(), 2u);
    EXPECT_EQ(session.notifications[1].summary, QStringLiteral("转换完成：1 个文件已转换"));

    // A batch whose only file is incomplete is not "converted".
    desktop->started({{10 * kSecond}}, 1);
    end(0, false, false, true);
    desktop->ended(QStringLiteral("/out"));
    ASSERT_EQ(session.notifications.size(), 3u);
    EXPECT_EQ(session.notifications[2].summary,
              QStringLiteral("转换结束：0 个文件已转换，1 个不完整（源文件被截断或已损坏）"));

    desktop->started({{10 * kSecond}, {10 * kSecond}}, 1);
    end(0, true);
    desktop->stopping();
    end(1, false);
    desktop->ended(QStringLiteral("/out"));
    EXPECT_EQ(session.notifications.size(), 3u);
    // The stop was the last batch's; the next one that ends by itself is told.
    desktop->started({{10 * kSecond}}, 1);
    end(0, true);
    desktop->ended(QStringLiteral("/out"));
    EXPECT_EQ(session.notifications.size(), 4u);

    desktop->started({{10 * kSecond}}, 1);
    desktop->closing();
    desktop->ended(QStringLiteral("/out"));  // nothing reaches a closed window, but if it did
    EXPECT_EQ(session.notifications.size(), 4u);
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
    EXPECT_EQ(desktop->titleStatus(), QStringLiteral("转换完成：2 个文件已转换"));
    EXPECT_GT(statusChanges, 10);
}

// Paused, the title says so; a failed file is not converted, so a batch
// whose files all failed is not at 100 %, and the title keeps what came of
// the batch after it.
TEST_F(BatchDesktopTest, TheTitleSaysPausedAndCountsFailedFilesForWhatTheyAre)
{
    desktop->started({{100 * kSecond}, {100 * kSecond}}, 2);
    now += 10s;
    report(0, 84 * kSecond);
    report(1, 0);
    const int changes = statusChanges;
    desktop->paused();
    EXPECT_EQ(desktop->titleStatus(), QStringLiteral("42% 已暂停"));
    EXPECT_GT(statusChanges, changes);
    desktop->resumed();
    EXPECT_TRUE(desktop->titleStatus().startsWith(QStringLiteral("42% 剩余 "))) << desktop->titleStatus().toStdString();

    end(0, false, true);
    EXPECT_TRUE(desktop->titleStatus().startsWith(QStringLiteral("0% 剩余 "))) << desktop->titleStatus().toStdString();
    EXPECT_TRUE(desktop->titleStatus().endsWith(QStringLiteral("，1 个失败"))) << desktop->titleStatus().toStdString();
    end(1, false, true);
    EXPECT_EQ(desktop->titleStatus(), QStringLiteral("0% 剩余 00:00:00，2 个失败"));
    desktop->ended(QStringLiteral("/out"));
    EXPECT_EQ(desktop->titleStatus(), QStringLiteral("转换结束：0 个文件已转换，2 个失败"));
    ASSERT_EQ(session.notifications.size(), 1u);
    EXPECT_EQ(session.notifications[0].summary, desktop->titleStatus());

    // A stopped batch says so; the next batch starts afresh.
    desktop->started({{100 * kSecond}}, 1);
    EXPECT_EQ(desktop->titleStatus(), QStringLiteral("0% 剩余 N/A"));
    desktop->stopping();
    EXPECT_EQ(desktop->titleStatus(), QStringLiteral("0% 正在停止"));
    end(0, false);
    desktop->ended(QStringLiteral("/out"));
    EXPECT_EQ(desktop->titleStatus(), QStringLiteral("已停止：0 个文件已转换"));
    desktop->forgetOutcome();
    EXPECT_EQ(desktop->titleStatus(), QString());
}

TEST(TimeLeftText, HoursAreNotCutAtADay)
{
    EXPECT_EQ(run::timeLeftText(190), QStringLiteral("00:03:10"));
    EXPECT_EQ(run::timeLeftText(27 * 3600 + 61), QStringLiteral("27:01:01"));
    EXPECT_EQ(run::timeLeftText(std::nullopt), QStringLiteral("N/A"));
}

}  // namespace
