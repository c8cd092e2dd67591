#include "run/Submission.h"

#include "engine/Converter.h"
#include "jobs/JobTable.h"
#include "run/SubmissionRules.h"

namespace run {

namespace {

RowTexts rowTexts(const jobs::JobTable& table, int row)
{
    RowTexts texts;
    for (int k = 0; k < jobs::kSubItemCount; ++k)
        texts[k] = table.subItem(row, k).toStdString();
    return texts;
}

}  // namespace

QString SubmissionFailure::message() const
{
    if (row < 0)
        return QStringLiteral("无法开始转换：%1").arg(reason);
    return QStringLiteral("无法转换文件 %1：\n%2").arg(source, reason);
}

std::optional<SubmissionFailure> submitJobs(engine::Converter& converter, jobs::JobTable& table, const QString& outputFolder)
{
    if (!converter.ClearTasks())
        return SubmissionFailure{-1, {}, QString::fromStdString(converter.LastErrMsg())};

    const std::string folder = outputFolder.toStdString();
    for (int row = 0; row < table.rowCount(); ++row) {
        const QString source = table.caption(row);
        const RowTexts texts = rowTexts(table, row);
        engine::TInputOptions& input = table.inputSlot(row);
        input.FileName = source.toStdString();
        try {
            applyRowSettings(texts, table.outputSlot(row));
        } catch (const RowSettingsError& error) {
            return SubmissionFailure{row, source, QString::fromStdString(error.what())};
        }
        const int task = converter.AddTask(input.FileName, input);
        if (task < 0)
            return SubmissionFailure{row, source, QString::fromStdString(converter.LastErrMsg())};
        converter.SetOutputFile(task, outputPathOf(folder, texts[jobs::siOutputName]), table.optionSlots().forEngine(row));
    }
    return std::nullopt;
}

}  // namespace run
