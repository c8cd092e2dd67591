#pragma once
// A batch as the desktop around the window sees it: no sleep while it
// converts, its progress and time left (for the window's title, the
// running rows and the dock entry), and one notification when it has
// ended by itself.
//
//   started ──► sleep lock taken, dock entry shows 0
//   paused ───► lock released, running time stands still; resumed: taken again
//   stopping ─► lock released; the end brings no notification
//   ended ────► lock released, dock entry hidden (urgent when a task
//               failed), one notification unless the user stopped it
//   closing ──► lock released, dock entry hidden, no notification
//
// Without a sleep lock the batch runs as before; `log` says once why.
// Everything here runs on the user interface thread.

#include "engine/TaskRecords.h"
#include "run/BatchProgress.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace jobs {
class JobTable;
}

namespace platform {
class DesktopSession;
}

namespace run {

struct BatchDesktopHooks {
    std::function<void(const QString&)> log;  // one line of the diagnostic log
    // The title's suffix or a running task's time left changed.
    std::function<void()> statusChanged;
    std::function<BatchProgress::Clock::time_point()> now = [] { return BatchProgress::Clock::now(); };
};

class BatchDesktop {
public:
    // The dock entry is updated at most this often.
    static constexpr std::chrono::milliseconds kLauncherInterval{250};

    BatchDesktop(platform::DesktopSession& session, BatchDesktopHooks hooks);

    // `tasks`: the batch's tasks in the converter's order; `lanes`: how
    // many it converts at once.
    void started(std::vector<PlannedTask> tasks, int lanes);
    void paused();
    void resumed();
    void stopping();
    void progress(const engine::TProgressInfo& progress);
    void taskEnded(const engine::TTerminateInfo& end);
    // The batch end; the notification's action opens `outputFolder`.
    void ended(const QString& outputFolder);
    void closing();

    bool running() const { return progress_.has_value(); }
    // "42% 剩余 00:03:10" during a batch ("N/A" for what is not known yet),
    // empty otherwise.
    QString titleStatus() const;
    // "剩余 00:01:10" for a running task, empty for any other.
    QString taskTimeLeft(int task) const;

private:
    void holdSleep();
    void allowSleep();
    void showLauncher(bool force);
    void finish();

    platform::DesktopSession& session_;
    BatchDesktopHooks hooks_;
    std::optional<BatchProgress> progress_;
    bool stoppedByUser_ = false;
    bool anyFailed_ = false;
    bool toldNoLock_ = false;
    bool holdingSleep_ = false;
    double launcherShown_ = 0;
    BatchProgress::Clock::time_point launcherAt_{};
};

class BatchRun;

// The batch's tasks in the converter's order, each from its job: the
// source's probed duration in microseconds (not positive when unknown),
// and as its kind the job's profile and preset entries.
std::vector<PlannedTask> plannedTasks(const jobs::JobTable& table, const BatchRun& batch);

// "00:03:10"; hours beyond 24 are kept ("27:00:00"). "N/A" for none.
QString timeLeftText(std::optional<int64_t> seconds);

}  // namespace run
