#pragma once
// A batch: the whole job list converted by the engine, started, paused,
// resumed and stopped by the user, with the progress and end of every task
// written into its row and the after-run action at the end.
//
//   idle --start--> running <--pause/resume--> paused
//   running, paused --stop--> stopping --batch end--> idle (stopped)
//   running, paused --batch end--> idle (done)
//
// Start takes the priority, the count and the overwrite choice as values;
// the batch end asks for the after-run choice at that moment (a choice
// changed during the batch counts) and says whether the user stopped it
// (no power-off then). A Pause or Resume while a stop is under
// way does nothing (the stop already let every paused task go on to
// stop), and a Start then is refused with a message, because the engine
// still holds the tasks the stop waits for.
//
// The engine names a task by its index; the submission made task i of the
// job in row i, and the run keeps which job that is for the whole batch:
// it is the one map from a task to its job's row, for the progress and
// ends written here and for whatever else shows a task in a row (the time
// left). So a task's progress and end reach its job's row wherever the job
// has moved since, and nothing of a job no longer listed is written. A task
// whose output went to a free numbered name, because the name it was given
// was taken, shows that name in its row when it has finished.
//
// End notifications are handled one at a time in the order raised: one
// arriving while another is being handled (the error box of a failed task
// runs its own event loop) waits for it. A handler may stop the batch.
//
// Everything here runs on the user interface thread.

#include "engine/TaskRecords.h"
#include "jobs/JobList.h"
#include "settings/ConversionOptions.h"

#include <QString>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace engine {
class Converter;
}

namespace jobs {
class JobTable;
}

namespace platform {
class Platform;
}

namespace run {

class AfterRunActions;

// The events of a batch that the window's commands follow.
enum class BatchEvent { Started, Paused, Resumed, Stopping, Ended };

// How a job's task ended.
enum class TaskEnd { Finished, Failed, Stopped };

struct BatchHooks {
    std::function<void(BatchEvent)> commandsFollow;
    std::function<QString()> outputFolder;
    // The after-run choice in force now.
    std::function<settings::AfterDone()> afterRunChoice;
    // A job's task ended; `output` is the file a finished one wrote. Told
    // before anything is shown about it.
    std::function<void(jobs::JobId job, TaskEnd end, const std::string& output)> jobEnded;
};

// What Start takes from the Options dialog.
struct StartSettings {
    engine::TThreadPriority priority = engine::TThreadPriority::tpNormal;
    int filesAtOnce = 1;
    bool overwrite = false;
};

class BatchRun {
public:
    enum class Phase { Idle, Running, Paused, Stopping };

    // `errorCaption` is the caption of a failed task's message box.
    BatchRun(engine::Converter& converter, jobs::JobTable& table, platform::Platform& platform, AfterRunActions& afterRun,
             QString errorCaption, BatchHooks hooks);

    // btnStartClick: the output folder (made again when it is missing),
    // the priority, the submission, the running state, then the engine
    // with the count. False when no batch started; the user has been told
    // why, once.
    bool start(const StartSettings& settings);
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

    // The tasks of the last submission, and the row of a task's job now:
    // nothing when the job is no longer listed or there is no such task.
    int taskCount() const { return static_cast<int>(jobOfTask_.size()); }
    std::optional<int> rowOfTask(int task) const;

private:
    // False, after telling the user, when the output folder cannot be made or written.
    bool outputFolderReady();
    void handleEnd(const engine::TTerminateInfo& end);
    void batchEnded();
    void showOutputWritten(int task, int row);

    engine::Converter& converter_;
    jobs::JobTable& table_;
    platform::Platform& platform_;
    AfterRunActions& afterRun_;
    QString errorCaption_;
    BatchHooks hooks_;

    Phase phase_ = Phase::Idle;
    bool detached_ = false;
    std::vector<jobs::JobId> jobOfTask_;       // of the last submission
    std::deque<engine::TTerminateInfo> ends_;  // raised, not yet handled
    bool handlingEnd_ = false;
};

}  // namespace run
