/*
 * Builds the converter's task list from the job table. submitJobs empties the list, and addTasks
 * turns rows into tasks in row order until one fails. The job ids of the rows that did become
 * tasks are then linked to those tasks, whether or not a row failed.
 */
#include "run/Submission.h"

#include "jobs/ConverterTasks.h"
#include "jobs/JobTable.h"
#include "run/FailureTexts.h"
#include "run/SubmissionRules.h"

namespace run {

namespace {

// Every row, first to last, becomes the next task, until one fails.
std::optional<SubmissionFailure> addTasks(jobs::ConverterTasks& tasks, jobs::JobTable& table, const std::string& folder,
                                          std::vector<jobs::JobId>& jobOfTask)
{
    for (int row = 0; row < table.rowCount(); ++row) {
        const QString source = table.caption(row);
        const RowTexts texts = table.jobs().at(row).subItems;
        // The row's option slot is changed in place: it keeps the source path.
        engine::TInputOptions& input = table.inputSlot(row);
        input.FileName = source.toStdString();
        engine::TOutputOptions output;
        try {
            output = taskOutputOptions(texts, table.optionSlots(), row);
        } catch (const RowSettingsError& error) {
            // error.text() is the column's text that is not a number.
            return SubmissionFailure{row, source,
                                     QStringLiteral("转换设置中的“%1”不是整数。").arg(QString::fromStdString(error.text()))};
        }
        // The row's job id is recorded only after the converter accepts the task. jobOfTask
        // therefore holds exactly one id per task added, in task order.
        const std::optional<jobs::TaskLink> task = tasks.add(input.FileName, input);
        if (!task)
            return SubmissionFailure{row, source, failureText(tasks.lastFailure())};
        jobOfTask.push_back(table.jobId(row));
        tasks.setOutput(*task, outputPathOf(folder, texts[jobs::siOutputName]), output);
    }
    return std::nullopt;
}

}  // namespace

QString SubmissionFailure::message() const
{
    // Row -1 marks a failure before any row, when the task list could not be emptied, so there is
    // no file to name.
    if (row < 0)
        return QStringLiteral("无法开始转换：%1").arg(reason);
    return QStringLiteral("无法转换文件 %1：\n%2").arg(source, reason);
}

Submission submitJobs(engine::Converter& converter, jobs::JobTable& table, const QString& outputFolder)
{
    Submission submission;
    jobs::ConverterTasks tasks(converter, table);
    if (!tasks.clear()) {
        submission.failure = SubmissionFailure{-1, {}, failureText(tasks.lastFailure())};
        return submission;
    }
    submission.failure = addTasks(tasks, table, outputFolder.toStdString(), submission.jobOfTask);
    tasks.link(submission.jobOfTask);
    return submission;
}

}  // namespace run
