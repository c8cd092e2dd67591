#include "run/BatchRun.h"

#include "engine/Converter.h"
#include "jobs/JobTable.h"
#include "jobs/LocaleDecimalSeparator.h"
#include "platform/Platform.h"
#include "run/AfterRunActions.h"
#include "run/ProgressTexts.h"
#include "run/Submission.h"
#include "settings/OptionsDialog.h"

namespace run {

BatchRun::BatchRun(engine::Converter& converter, jobs::JobTable& table, const settings::OptionsDialog& options,
                   platform::Platform& platform, AfterRunActions& afterRun, QString errorCaption, BatchHooks hooks)
    : converter_(converter),
      table_(table),
      options_(options),
      platform_(platform),
      afterRun_(afterRun),
      errorCaption_(std::move(errorCaption)),
      hooks_(std::move(hooks))
{
}

bool BatchRun::start()
{
    if (phase_ != Phase::Idle || converter_.Running() || handlingEnd_ || !ends_.empty()) {
        platform_.showInfo(QStringLiteral("上一批转换还没有结束，请等它停止后再开始。"));
        return false;
    }
    converter_.SetThreadPriority(options_.threadPriority());
    converter_.SetOverwrite(options_.overwriteExisting());
    if (!submit())
        return false;
    // Nothing of the batch reaches this thread before this handler returns,
    // so the commands may follow once the engine has taken the batch on.
    if (!converter_.Start(options_.filesAtOnce())) {
        platform_.showInfo(QStringLiteral("无法开始转换：%1").arg(QString::fromStdString(converter_.LastErrMsg())));
        return false;
    }
    phase_ = Phase::Running;
    hooks_.commandsFollow(BatchEvent::Started);
    return true;
}

bool BatchRun::submit()
{
    const auto failure = submitJobs(converter_, table_, hooks_.outputFolder());
    if (failure)
        platform_.showInfo(failure->message());
    return !failure;
}

void BatchRun::stop()
{
    if (phase_ != Phase::Running && phase_ != Phase::Paused)
        return;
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

bool BatchRun::hasRow(int row) const
{
    return row >= 0 && row < table_.rowCount();
}

void BatchRun::showProgress(const engine::TProgressInfo& progress)
{
    const int row = progress.TaskIndex;
    if (detached_ || !hasRow(row))
        return;
    const ProgressTexts texts = progressTexts(progress, jobs::localeDecimalSeparator());
    table_.setSubItem(row, jobs::siProgress, QString::fromStdString(texts.percent));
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
    if (handlingEnd_)
        return;  // the handling under way takes it in turn
    handlingEnd_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{handlingEnd_};
    while (!ends_.empty() && !detached_) {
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
    if (end.Finished && hasRow(end.TaskIndex))
        table_.setSubItem(end.TaskIndex, jobs::siProgress, QStringLiteral("100%"));
    if (end.Exception)
        platform_.showWarning(errorCaption_, QString::fromStdString(end.ExceptionMsg));
}

void BatchRun::batchEnded()
{
    phase_ = Phase::Idle;
    hooks_.commandsFollow(BatchEvent::Ended);
    afterRun_.afterBatch(options_.afterDone(), hooks_.outputFolder());
}

void BatchRun::detach()
{
    detached_ = true;
    ends_.clear();
}

}  // namespace run
