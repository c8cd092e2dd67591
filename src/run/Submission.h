#pragma once
// Task submission (button28Click, "新添加"): the converter's task list is
// emptied and every row of the job list, first to last, becomes one task,
// so that task index = row position. Per row the option slot takes the
// source path and the row's settings (SubmissionRules.h); the task reads
// the source and gets its output file in the output folder, with the
// slot's output record less the slot's bookkeeping marker.
//
// A source the converter refuses, or a settings column that holds no
// number, ends the submission at that row: later rows would get task
// indexes that no longer match their positions. Tasks added for earlier
// rows stay unstarted until the next submission. An output the converter
// refuses does not end it; that task ends with its error when it runs.
//
// Whether it ends or not, the jobs are linked to their new tasks
// (jobs/ConverterTasks.h, which writes the converter's list): a job the
// submission did not reach has none, so every command of the idle state
// still works on every row.

#include "jobs/JobList.h"

#include <QString>

#include <optional>
#include <vector>

namespace engine {
class Converter;
}

namespace jobs {
class JobTable;
}

namespace run {

struct SubmissionFailure {
    int row = -1;    // -1: the task list could not be emptied
    QString source;  // the row's source file
    QString reason;  // the converter's reason in the window's words, or the column at fault

    // The user's message: the file and the reason.
    QString message() const;
};

struct Submission {
    // Task i holds the job jobOfTask[i]: its row at submission was i.
    std::vector<jobs::JobId> jobOfTask;
    // Nothing when every row became a task.
    std::optional<SubmissionFailure> failure;
};

Submission submitJobs(engine::Converter& converter, jobs::JobTable& table, const QString& outputFolder);

}  // namespace run
