#pragma once
// A batch: the whole job list converted by the engine, started, paused,
// resumed and stopped by the user, with the progress and end of every task
// written into its row and the after-run action at the end.
//
//   idle --start--> running <--pause/resume--> paused
//   running, paused --stop--> stopping --batch end--> idle (stopped)
//   running, paused --batch end--> idle (done)
//
// Start reads the Options dialog's priority and count at that moment, the
// batch end its after-run choice. A Pause or Resume while a stop is under
// way does nothing (the stop already let every paused task go on to
// stop), and a Start then is refused with a message, because the engine
// still holds the tasks the stop waits for.
//
// End notifications are handled one at a time in the order raised: one
// arriving while another is being handled (the error box of a failed task
// runs its own event loop) waits for it. A handler may stop the batch.
//
// Everything here runs on the user interface thread.

#include "engine/TaskRecords.h"

#include <QString>

#include <deque>
#include <functional>

namespace engine {
class Converter;
}

namespace jobs {
class JobTable;
}

namespace platform {
class Platform;
}

namespace settings {
class OptionsDialog;
}

namespace run {

class AfterRunActions;

// The events of a batch that the window's commands follow.
enum class BatchEvent { Started, Paused, Resumed, Stopping, Ended };

struct BatchHooks {
    std::function<void(BatchEvent)> commandsFollow;
    std::function<QString()> outputFolder;
};

class BatchRun {
public:
    enum class Phase { Idle, Running, Paused, Stopping };

    // `errorCaption` is the caption of a failed task's message box.
    BatchRun(engine::Converter& converter, jobs::JobTable& table, const settings::OptionsDialog& options,
             platform::Platform& platform, AfterRunActions& afterRun, QString errorCaption, BatchHooks hooks);

    // btnStartClick: the priority, the submission, the running state, then
    // the engine with the count. False when no batch started; the user has
    // been told why.
    bool start();
    // button28Click, "新添加": the job list becomes the engine's task list
    // (Submission.h). False, after telling the user which file failed and
    // why, when it stopped at a row.
    bool submit();
    // btnStopClick: returns when every task has ended.
    void stop();
    // btnPauseClick, btnResumeClick.
    void pause();
    void resume();

    // FFVCLProgress and FFVCLTerminate.
    void showProgress(const engine::TProgressInfo& progress);
    void taskEnded(const engine::TTerminateInfo& end);

    // Closing: end notifications still waiting are dropped, later ones ignored.
    void detach();

    Phase phase() const { return phase_; }

private:
    void handleEnd(const engine::TTerminateInfo& end);
    void batchEnded();
    bool hasRow(int row) const;

    engine::Converter& converter_;
    jobs::JobTable& table_;
    const settings::OptionsDialog& options_;
    platform::Platform& platform_;
    AfterRunActions& afterRun_;
    QString errorCaption_;
    BatchHooks hooks_;

    Phase phase_ = Phase::Idle;
    bool detached_ = false;
    std::deque<engine::TTerminateInfo> ends_;  // raised, not yet handled
    bool handlingEnd_ = false;
};

}  // namespace run
