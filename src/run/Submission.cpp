#include "run/Submission.h"

#include "engine/Converter.h"
#include "jobs/JobTable.h"
#include "run/SubmissionRules.h"

namespace run {

namespace {

// Every row, first to last, becomes the next task, until one fails.
std::optional<SubmissionFailure> addTasks(engine::Converter& converter, jobs::JobTable& table, const std::string& folder,
                                          std::vector<jobs::JobId>& jobOfTask)
{
    for (int row = 0; row < table.rowCount(); ++row) {
        const QString source = table.caption(row);
        const RowTexts texts = table.jobs().at(row).subItems;
        engine::TInputOptions& input = table.inputSlot(row);
        input.FileName = source.toStdString();
        engine::TOutputOptions output;
        try {
            output = taskOutputOptions(texts, table.optionSlots(), row);
        } catch (const RowSettingsError& error) {
            return SubmissionFailure{row, source, QString::fromStdString(error.what())};
        }
        const int task = converter.AddTask(input.FileName, input);
        if (task < 0)
            return SubmissionFailure{row, source, QString::fromStdString(converter.LastErrMsg())};
        jobOfTask.push_back(table.jobId(row));
        converter.SetOutputFile(task, outputPathOf(folder, texts[jobs::siOutputName]), output);
    }
    return std::nullopt;
}

}  // namespace

QString SubmissionFailure::message() const
{
    if (row < 0)
        return QStringLiteral("无法开始转换：%1").arg(reason);
    return QStringLiteral("无法转换文件 %1：\n%2").arg(source, reason);
}

Submission submitJobs(engine::Converter& converter, jobs::JobTable& table, const QString& outputFolder)
{
    Submission submission;
    if (!converter.ClearTasks()) {
        submission.failure = SubmissionFailure{-1, {}, QString::fromStdString(converter.LastErrMsg())};
        return submission;
    }
    submission.failure = addTasks(converter, table, outputFolder.toStdString(), submission.jobOfTask);
    table.linkTasks(submission.jobOfTask);
    return submission;
}

}  // namespace run
