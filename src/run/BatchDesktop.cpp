/*
 * Keeps a BatchProgress for the running batch and reflects it on the desktop session: the sleep
 * lock, the dock launcher, one notification at the end, and the title and row texts. progress_ is
 * engaged from started until finish, and every event handler returns early while it is empty.
 * started resets the per-batch flags. finish releases the lock, posts the last launcher value and
 * clears progress_, so counts must be read before it runs.
 */
#include "run/BatchDesktop.h"

#include "jobs/JobTable.h"
#include "jobs/RowChoices.h"
#include "run/BatchRun.h"
#include "platform/DesktopSession.h"
#include "platform/SleepInhibitor.h"

#include <algorithm>
#include <cmath>

namespace run {

QString timeLeftText(std::optional<int64_t> seconds)
{
    if (!seconds)
        return QStringLiteral("N/A");
    // Negative values show as zero. For example, 3790 s gives 3790/3600 = 1, 3790/60 % 60 = 3 and
    // 3790 % 60 = 10, which is "01:03:10".
    const int64_t s = std::max<int64_t>(*seconds, 0);
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

// Jobs with the same profile and preset entries convert at about the same
// pace; a job whose choices cannot be read shares its kind with none.
std::vector<PlannedTask> plannedTasks(const jobs::JobTable& table, const BatchRun& batch)
{
    std::vector<PlannedTask> tasks;
    for (int task = 0; task < batch.taskCount(); ++task) {
        const std::optional<int> row = batch.rowOfTask(task);
        if (!row) {
            // A task without a row gets duration 0 and a kind unique to it.
            tasks.emplace_back(0, "no job " + std::to_string(task));
            continue;
        }
        std::string kind = "task " + std::to_string(task);
        if (const std::optional<jobs::StoredChoices> choices = jobs::storedChoicesOf(table, *row)) {
            // The kind is the row profile number followed by the six entries in PresetList order,
            // for example "302 2 1 2 13 5 0".
            kind = std::to_string(profiles::rowProfileNumberOf(choices->profile));
            for (int entry : choices->presets.values)
                kind += ' ' + std::to_string(entry);
        }
        tasks.emplace_back(table.facts(*row).durationUs, std::move(kind));
    }
    return tasks;
}

BatchDesktop::BatchDesktop(platform::DesktopSession& session, BatchDesktopHooks hooks)
    : session_(session), hooks_(std::move(hooks))
{
}

void BatchDesktop::holdSleep()
{
    QString reason;
    // started emplaces progress_ before calling here, so the reason carries the batch's task
    // count; without progress_ the count is 0.
    const int files = progress_ ? progress_->tasks() : 0;
    if (session_.inhibitSleep(QString::fromStdString(platform::batchSleepReason(files)), reason)) {
        holdingSleep_ = true;
        return;
    }
    // toldNoLock_ is never reset, so the missing lock is logged once for the object's lifetime,
    // not once per batch.
    if (toldNoLock_)
        return;
    toldNoLock_ = true;
    hooks_.log(QStringLiteral("The computer may sleep during the batch: no sleep lock (%1)").arg(reason));
}

void BatchDesktop::allowSleep()
{
    // The session is released only while a lock is held, so stopping followed by ended releases it
    // once.
    if (holdingSleep_)
        session_.allowSleep();
    holdingSleep_ = false;
}

void BatchDesktop::started(std::vector<PlannedTask> tasks, int lanes)
{
    // emplace replaces whatever an earlier batch left.
    progress_.emplace(std::move(tasks), lanes, hooks_.now());
    stoppedByUser_ = false;
    anyFailed_ = false;
    // Needed because showLauncher keeps the maximum; without the reset, a new batch would begin at
    // the last batch's fraction.
    launcherShown_ = 0;
    holdSleep();
    showLauncher(true);
    hooks_.statusChanged();
}

void BatchDesktop::paused()
{
    if (!progress_)
        return;
    progress_->pause(hooks_.now());
    allowSleep();
}

void BatchDesktop::resumed()
{
    if (!progress_)
        return;
    progress_->resume(hooks_.now());
    holdSleep();
}

void BatchDesktop::stopping()
{
    if (!progress_)
        return;
    stoppedByUser_ = true;
    allowSleep();
}

void BatchDesktop::progress(const engine::TProgressInfo& info)
{
    if (!progress_)
        return;
    progress_->progress(info.TaskIndex, info.CurrentDuration, info.TotalDuration, hooks_.now());
    showLauncher(false);
    hooks_.statusChanged();
}

void BatchDesktop::taskEnded(const engine::TTerminateInfo& end)
{
    if (!progress_ || end.TaskIndex < 0)
        return;
    // Finished wins over Exception; a task with neither flag counts as stopped.
    const BatchProgress::End how = end.Finished    ? BatchProgress::End::Finished
                                   : end.Exception ? BatchProgress::End::Failed
                                                   : BatchProgress::End::Stopped;
    progress_->ended(end.TaskIndex, how, hooks_.now());
    // Only the first failure forces an immediate launcher update, so the urgent state shows at
    // once; later failures wait for the interval.
    const bool firstFailure = how == BatchProgress::End::Failed && !anyFailed_;
    anyFailed_ = anyFailed_ || how == BatchProgress::End::Failed;
    showLauncher(firstFailure);
    hooks_.statusChanged();
}

// The dock's bar never goes back (a source longer than the average it
// counted with would move it back), and it is updated a few times a
// second at most, and at once when it turns urgent.
void BatchDesktop::showLauncher(bool force)
{
    const auto now = hooks_.now();
    // A forced call ignores the interval; otherwise, with 250 ms, an update 100 ms after the last
    // one is skipped.
    if (!force && now - launcherAt_ < kLauncherInterval)
        return;
    // With 0.6 shown and a fraction of 0.55, 0.6 stays; an unknown fraction counts as 0 and so
    // keeps the shown value.
    launcherShown_ = std::clamp(std::max(launcherShown_, progress_->fraction().value_or(0)), 0.0, 1.0);
    launcherAt_ = now;
    session_.updateLauncher({launcherShown_, true, anyFailed_});
}

void BatchDesktop::finish()
{
    allowSleep();
    // Callers make sure progress_ is engaged; the last value is posted with the second flag false.
    launcherShown_ = std::clamp(std::max(launcherShown_, progress_->fraction().value_or(0)), 0.0, 1.0);
    session_.updateLauncher({launcherShown_, false, anyFailed_});
    progress_.reset();
    hooks_.statusChanged();
}

void BatchDesktop::ended(const QString& outputFolder)
{
    if (!progress_)
        return;
    // Read before finish, which clears progress_.
    const int converted = progress_->finished();
    const int failed = progress_->failed();
    const bool notify = !stoppedByUser_;
    finish();
    if (!notify)
        return;
    const QString summary = failed == 0 ? QStringLiteral("转换完成：%1 个文件已转换").arg(converted)
                                        : QStringLiteral("转换结束：%1 个文件已转换，%2 个失败").arg(converted).arg(failed);
    session_.notify(summary, QStringLiteral("输出文件夹：%1").arg(outputFolder), outputFolder);
}

void BatchDesktop::closing()
{
    // Same cleanup as ended, but never a notification.
    if (progress_)
        finish();
}

QString BatchDesktop::titleStatus() const
{
    if (!progress_)
        return {};
    const std::optional<int> whole = progress_->percent();
    // The percentage and the time left each fall back to "N/A" on their own.
    const QString percent = whole ? QStringLiteral("%1%").arg(*whole) : QStringLiteral("N/A");
    return percent + QStringLiteral(" 剩余 ") + timeLeftText(progress_->secondsLeft());
}

QString BatchDesktop::taskTimeLeft(int task) const
{
    // Gives an empty text outside a batch and for any task not currently running.
    if (!progress_ || !progress_->taskRunning(task))
        return {};
    return QStringLiteral("剩余 ") + timeLeftText(progress_->taskSecondsLeft(task));
}

}  // namespace run
