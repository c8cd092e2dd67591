/*
 * Drives one batch through the engine for the window. start checks the output folder, applies the
 * settings, submits the job table as tasks and starts the engine. Each phase change sets phase_
 * first and then tells hooks_.commandsFollow. Progress and ends from the engine are mapped through
 * jobOfTask_ to the job's current row. Ends are queued in ends_ and handled one at a time; a
 * negative task index ends the batch, returns to Idle and runs the after-run action. After detach,
 * nothing more is written.
 */
#include "run/BatchRun.h"

#include "engine/Converter.h"
#include "jobs/JobTable.h"
#include "jobs/LocaleDecimalSeparator.h"
#include "jobs/Utf8Path.h"
#include "platform/Platform.h"
#include "run/AfterRunActions.h"
#include "run/FailureTexts.h"
#include "run/ProgressTexts.h"
#include "run/Submission.h"

#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace run {

BatchRun::BatchRun(engine::Converter& converter, jobs::JobTable& table, platform::Platform& platform,
                   AfterRunActions& afterRun, QString errorCaption, BatchHooks hooks)
    : converter_(converter),
      table_(table),
      platform_(platform),
      afterRun_(afterRun),
      errorCaption_(std::move(errorCaption)),
      hooks_(std::move(hooks))
{
}

bool BatchRun::start(const StartSettings& settings)
{
    // Refused while any part of the last batch lingers: a phase other than Idle, the engine still
    // running, or an end being handled or queued.
    if (phase_ != Phase::Idle || converter_.Running() || handlingEnd_ || !ends_.empty()) {
        platform_.showInfo(QStringLiteral("上一批转换还没有结束，请等它停止后再开始。"));
        return false;
    }
    // This runs before any check can fail, so even a refused start cancels a pending power-off.
    afterRun_.cancelPowerOff();  // the last batch's, should it still count down
    if (!outputFolderReady())
        return false;
    converter_.SetThreadPriority(settings.priority);
    converter_.SetOverwrite(settings.overwrite);
    // On a failed submission the phase stays Idle and the engine is not started.
    if (!submit())
        return false;
    // Nothing of the batch reaches this thread before this handler returns,
    // so the commands may follow once the engine has taken the batch on.
    if (!converter_.Start(settings.filesAtOnce)) {
        platform_.showInfo(QStringLiteral("无法开始转换：%1").arg(failureText(converter_.LastFailure())));
        return false;
    }
    // The phase becomes Running only once the engine has accepted the batch.
    phase_ = Phase::Running;
    hooks_.commandsFollow(BatchEvent::Started);
    return true;
}

// The output folder is checked once for the whole list: a missing one is
// made again, as the first start makes it; one that cannot be made or
// written is named with the reason, and nothing starts.
bool BatchRun::outputFolderReady()
{
    const QString folder = hooks_.outputFolder();
    const std::filesystem::path path = jobs::pathOf(folder.toStdString());
    std::error_code error;
    // An error stops the start only when creating the missing folder failed and set it.
    if (!std::filesystem::exists(path, error) && !std::filesystem::create_directories(path, error) && error) {
        platform_.showInfo(QStringLiteral("无法创建输出文件夹“%1”：%2。").arg(folder, systemErrorText(error.value())));
        return false;
    }
    // An existing folder is still checked by the engine, and its failure text is shown.
    if (const std::optional<engine::TaskFailure> problem = engine::outputFolderProblem(folder.toStdString())) {
        platform_.showInfo(failureText(*problem));
        return false;
    }
    return true;
}

bool BatchRun::submit()
{
    Submission submission = submitJobs(converter_, table_, hooks_.outputFolder());
    // jobOfTask_ is replaced even when the submission fails, so rowOfTask follows the last
    // attempt.
    jobOfTask_ = std::move(submission.jobOfTask);
    if (submission.failure)
        platform_.showInfo(submission.failure->message());
    return !submission.failure;
}

void BatchRun::stop()
{
    if (phase_ != Phase::Running && phase_ != Phase::Paused)
        return;
    // Stopping is set before the engine is told, so a batch end handled afterward reports the
    // batch as stopped.
    phase_ = Phase::Stopping;
    hooks_.commandsFollow(BatchEvent::Stopping);
    converter_.Stop(true);
}

void BatchRun::pause()
{
    if (phase_ != Phase::Running)
        return;
    phase_ = Phase::Paused;
    hooks_.commandsFollow(BatchEvent::Paused);
    converter_.Pause();
}

void BatchRun::resume()
{
    if (phase_ != Phase::Paused)
        return;
    phase_ = Phase::Running;
    hooks_.commandsFollow(BatchEvent::Resumed);
    converter_.Resume();
}

std::optional<int> BatchRun::rowOfTask(int task) const
{
    if (task < 0 || task >= static_cast<int>(jobOfTask_.size()))
        return std::nullopt;
    // The lookup goes through the job id, not the task index, so the row follows the job wherever
    // it moved.
    return table_.rowOf(jobOfTask_.at(static_cast<size_t>(task)));
}

void BatchRun::showProgress(const engine::TProgressInfo& progress)
{
    const std::optional<int> found = rowOfTask(progress.TaskIndex);
    if (detached_ || !found)
        return;
    const int row = *found;
    const ProgressTexts texts = progressTexts(progress, jobs::localeDecimalSeparator());
    table_.setSubItem(row, jobs::siProgress, QString::fromStdString(texts.percent));
    // Without a speed text, the speed cell keeps its last value.
    if (texts.speed)
        table_.setSubItem(row, jobs::siSpeed, QString::fromStdString(*texts.speed));
    table_.setSubItem(row, jobs::siCurrentTime, QString::fromStdString(texts.time));
    table_.setSubItem(row, jobs::siCurrentSize, QString::fromStdString(texts.size));
}

void BatchRun::taskEnded(const engine::TTerminateInfo& end)
{
    if (detached_)
        return;
    ends_.push_back(end);
    // A nested call only queues; the loop below drains the queue in order.
    if (handlingEnd_)
        return;  // the handling under way takes it in turn
    handlingEnd_ = true;
    // The guard clears handlingEnd_ on every exit from this function.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{handlingEnd_};
    while (!ends_.empty() && !detached_) {
        // The end is copied before the pop, because a reference to the front would dangle.
        const engine::TTerminateInfo next = ends_.front();
        ends_.pop_front();
        handleEnd(next);
    }
}

void BatchRun::handleEnd(const engine::TTerminateInfo& end)
{
    if (end.TaskIndex < 0) {
        batchEnded();
        return;
    }
    if (hooks_.jobEnded && static_cast<std::size_t>(end.TaskIndex) < jobOfTask_.size()) {
        // Finished takes precedence over Exception; neither flag means Stopped.
        const TaskEnd how = end.Finished ? TaskEnd::Finished : end.Exception ? TaskEnd::Failed : TaskEnd::Stopped;
        hooks_.jobEnded(jobOfTask_[static_cast<std::size_t>(end.TaskIndex)], how,
                        end.Finished ? converter_.TaskOutputFile(end.TaskIndex) : std::string());
    }
    const std::optional<int> row = rowOfTask(end.TaskIndex);
    if (end.Finished && row) {
        table_.setSubItem(*row, jobs::siProgress, QStringLiteral("100%"));
        showOutputWritten(end.TaskIndex, *row);
    }
    if (end.Incomplete) {
        // Kept, but not the whole: the row says so where "100%" would be.
        if (row) {
            table_.setSubItem(*row, jobs::siProgress, QStringLiteral("不完整"));
            showOutputWritten(end.TaskIndex, *row);
        }
        // The warning is shown even when the job no longer has a row.
        const QString output = QFileInfo(QString::fromStdString(converter_.TaskOutputFile(end.TaskIndex))).fileName();
        platform_.showWarning(errorCaption_, incompleteText(end.Failure, output));
    }
    if (end.Exception)
        platform_.showWarning(errorCaption_, failureText(end.Failure));
}

// The output column names the file the task wrote, and the job's output
// record follows it.
void BatchRun::showOutputWritten(int task, int row)
{
    const QString written = QString::fromStdString(converter_.TaskOutputFile(task));
    const QString name = QFileInfo(written).fileName();
    // An empty name, or one already shown, leaves the cell and the output record as they are.
    if (name.isEmpty() || name == table_.subItem(row, jobs::siOutputName))
        return;
    table_.setSubItem(row, jobs::siOutputName, name);
    // The cell shows only the file name, while the record keeps the full path.
    table_.outputSlot(row).FileName = written.toStdString();
}

void BatchRun::batchEnded()
{
    // Read before the phase resets, because Idle would hide the stop.
    const bool stopped = phase_ == Phase::Stopping;
    phase_ = Phase::Idle;
    hooks_.commandsFollow(BatchEvent::Ended);
    afterRun_.afterBatch(hooks_.afterRunChoice(), hooks_.outputFolder(), stopped);
}

void BatchRun::detach()
{
    detached_ = true;
    // Dropping the queue also ends a drain under way, since its loop checks detached_.
    ends_.clear();
}

}  // namespace run
