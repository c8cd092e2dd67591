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

#include <QString>

#include <optional>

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
    QString reason;  // the converter's reason, or the column at fault

    // The user's message: the file and the reason.
    QString message() const;
};

// The submission; nothing when every row became a task.
std::optional<SubmissionFailure> submitJobs(engine::Converter& converter, jobs::JobTable& table,
                                            const QString& outputFolder);

}  // namespace run
