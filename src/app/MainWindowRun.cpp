// The main window's handlers of the conversion run: the run commands, the
// engine's notifications and the actions after a batch. The batch itself
// lives in run/ (BatchRun.h); the handlers hand over to it.

#include "app/ConverterHost.h"
#include "app/MainWindow.h"
#include "app/OutputPanel.h"
#include "app/ProductInfo.h"
#include "engine/Converter.h"
#include "jobs/JobListKeeper.h"
#include "jobs/JobListView.h"
#include "jobs/JobTable.h"
#include "platform/Platform.h"
#include "run/AfterRunActions.h"
#include "run/BatchDesktop.h"
#include "run/BatchRun.h"
#include "settings/OptionsDialog.h"

#include <QLineEdit>

namespace app {

namespace {

CommandEvent commandEventOf(run::BatchEvent event)
{
    switch (event) {
    case run::BatchEvent::Started: return CommandEvent::Started;
    case run::BatchEvent::Paused: return CommandEvent::Paused;
    case run::BatchEvent::Resumed: return CommandEvent::Resumed;
    case run::BatchEvent::Stopping: return CommandEvent::Stopping;
    case run::BatchEvent::Ended: return CommandEvent::BatchEnded;
    }
    return CommandEvent::BatchEnded;
}

}  // namespace

// The converter's notifications reach the run through their handlers.
void MainWindow::connectRun()
{
    afterRun_ = std::make_unique<run::AfterRunActions>(platform_);
    run::BatchHooks hooks;
    hooks.commandsFollow = [this](run::BatchEvent event) {
        if (event == run::BatchEvent::Started)
            keeper_->batchStarted();
        commands_.apply(commandEventOf(event));
        desktopFollows(event);
    };
    hooks.jobEnded = [this](jobs::JobId job, run::TaskEnd end, const std::string& output) {
        switch (end) {
        case run::TaskEnd::Finished: keeper_->jobFinished(job, output); break;
        case run::TaskEnd::Failed: keeper_->jobFailed(job); break;
        case run::TaskEnd::Stopped: keeper_->jobStopped(job); break;
        }
    };
    hooks.outputFolder = [this] { return outputFolder_; };
    hooks.afterRunChoice = [this] { return optionsDialog_->afterDone(); };
    batch_ = std::make_unique<run::BatchRun>(converter(), jobTable(), platform_, *afterRun_, kApplicationTitle,
                                             std::move(hooks));

    converter().OnProgress = [this](const engine::TProgressInfo& progress) {
        errors_.run([&] { FFVCLProgress(progress); });
    };
    converter().OnTerminate = [this](const engine::TTerminateInfo& end) { errors_.run([&] { FFVCLTerminate(end); }); };
}

run::BatchRun& MainWindow::batchRun()
{
    return *batch_;
}

void MainWindow::btnStartClick()
{
    batch_->start({optionsDialog_->threadPriority(), optionsDialog_->filesAtOnce(), optionsDialog_->overwriteExisting()});
}

void MainWindow::btnStopClick()
{
    batch_->stop();
}

void MainWindow::btnPauseClick()
{
    batch_->pause();
}

void MainWindow::btnResumeClick()
{
    batch_->resume();
}

void MainWindow::FFVCLProgress(const engine::TProgressInfo& progress)
{
    desktop_->progress(progress);
    batch_->showProgress(progress);
}

void MainWindow::FFVCLTerminate(const engine::TTerminateInfo& end)
{
    desktop_->taskEnded(end);
    batch_->taskEnded(end);
}

// The sleep lock, the dock entry, the notification and the title follow
// the batch; closing ends them without a notification.
void MainWindow::connectDesktop()
{
    run::BatchDesktopHooks hooks;
    hooks.log = [this](const QString& line) { appendLog(line); };
    hooks.statusChanged = [this] { showBatchStatus(); };
    desktop_ = std::make_unique<run::BatchDesktop>(platform_.desktopSession(), std::move(hooks));
    connect(this, &MainWindow::closing, this, [this] { desktop_->closing(); });
}

void MainWindow::desktopFollows(run::BatchEvent event)
{
    switch (event) {
    case run::BatchEvent::Started:
        desktop_->started(run::plannedTasks(jobTable(), *batch_), optionsDialog_->filesAtOnce());
        break;
    case run::BatchEvent::Paused: desktop_->paused(); break;
    case run::BatchEvent::Resumed: desktop_->resumed(); break;
    case run::BatchEvent::Stopping: desktop_->stopping(); break;
    case run::BatchEvent::Ended: desktop_->ended(outputFolder_); break;
    }
}

QString MainWindow::batchTitle() const
{
    const QString status = desktop_ ? desktop_->titleStatus() : QString();
    return status.isEmpty() ? kApplicationTitle : kApplicationTitle + QStringLiteral(" - ") + status;
}

// The title, and each running task's time left as the tool tip of its
// job's progress cell, wherever the job is now; other rows have none.
void MainWindow::showBatchStatus()
{
    setWindowTitle(batchTitle());
    jobs::JobListView* view = jobTable().view();
    QStringList tips;
    for (int row = 0; row < view->rowCount(); ++row)
        tips << QString();
    for (int task = 0; batch_ && task < batch_->taskCount(); ++task) {
        if (const std::optional<int> row = batch_->rowOfTask(task))
            tips[*row] = desktop_->taskTimeLeft(task);
    }
    for (int row = 0; row < view->rowCount(); ++row) {
        if (QTableWidgetItem* cell = view->item(row, jobs::siProgress + 1))
            cell->setToolTip(tips[row]);
    }
}

}  // namespace app
