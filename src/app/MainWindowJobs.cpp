// The main window's handlers that add sources to the job list and edit it.
// The steps live in jobs/ (SourceAdder.h, ListEditing.h); the handlers
// choose the files, keep the orders, and select and focus rows afterwards.

#include "app/JobListPanel.h"
#include "app/MainWindow.h"
#include "app/NameEditor.h"
#include "app/OutputPanel.h"
#include "app/PresetsPanel.h"
#include "app/ProfileSelectors.h"
#include "engine/Converter.h"
#include "jobs/JobListKeeper.h"
#include "jobs/JobTable.h"
#include "jobs/ListEditing.h"
#include "jobs/LocaleDecimalSeparator.h"
#include "jobs/SourceFilters.h"
#include "platform/Platform.h"
#include "preview/PreviewPane.h"
#include "run/BatchDesktop.h"

#include <QDebug>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace app {

namespace {

// The program's folder in the state folder: $XDG_STATE_HOME/QuorvinXvid.
const QString kStateSubfolder = QStringLiteral("/QuorvinXvid");

const QString kOpenDialogTitle = QStringLiteral("打开文件");
const QString kNoSourcesInFolder = QStringLiteral("在该目录没有发现可以用的视频或音频文件！");
const QString kSelectToDelete = QStringLiteral("请先选择您需要删除的项目！");
const QString kSelectToRename = QStringLiteral("请先选中您需要重命名的项目！");

std::vector<std::string> lastToFirst(const QStringList& paths)
{
    std::vector<std::string> files;
    for (auto it = paths.crbegin(); it != paths.crend(); ++it)
        files.push_back(it->toStdString());
    return files;
}

// A program argument as a path: file URLs as their local file, relative
// paths from the current folder.
QString pathOfArgument(const QString& argument)
{
    if (argument.startsWith(QLatin1String("file:"))) {
        const QUrl url(argument);
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    return QFileInfo(argument).absoluteFilePath();
}

}  // namespace

// ---- adding sources -------------------------------------------------------

void MainWindow::setOpenDialogFilter()
{
    openDialogFilter_ = QString::fromStdString(jobs::sourceFilterText());
}

// Common to the add commands: Reset, then the media libraries on first use.
bool MainWindow::prepareAdding()
{
    resetProfileFields();
    engine::Converter& engine = converter();
    if (engine.AVLibLoaded() || engine.LoadAVLib((platform_.executableFolder() + QStringLiteral("/LibAV")).toStdString()))
        return true;
    appendLog(QString::fromStdString(engine.LastErrMsg()));
    return false;
}

jobs::SourceAdder MainWindow::sourceAdder()
{
    jobs::AddHooks hooks;
    hooks.appendLog = [this](const std::string& line) { appendLog(QString::fromStdString(line)); };
    hooks.hasRoom = [this] { return jobTable().acceptsMore(); };
    hooks.choicesFor = [this](const std::string& source) { return choicesFor(source); };
    hooks.appendJob = [this](const jobs::NewJob& job) { appendJob(job); };
    return jobs::SourceAdder(jobs::ConverterTasks(converter(), jobTable()), std::move(hooks),
                             jobs::localeDecimalSeparator());
}

// The source becomes the file being added and the file to preview (nothing
// opens yet); its profile is loaded without touching the selected row, so
// that the job being adjusted there keeps its settings.
jobs::JobChoices MainWindow::choicesFor(const std::string& sourcePath)
{
    profileFields_.Video_AddFileName = sourcePath;
    previewPane_->setPreviewFile(QString::fromStdString(sourcePath));
    loadCurrentProfile();
    takePresetChoices();
    return {profileFields_, profileSelectors_->rowProfileNumber(), presetsPanel_->presetString().toStdString()};
}

void MainWindow::appendJob(const jobs::NewJob& job)
{
    QStringList cells;
    for (const std::string& text : job.subItems)
        cells << QString::fromStdString(text);
    jobTable().append(QString::fromStdString(job.sourcePath), cells, job.input, job.output, job.facts);
    commands_.apply(CommandEvent::SourceAdded);
}

void MainWindow::selectLastJob()
{
    const int rows = jobTable().rowCount();
    if (rows == 0)
        return;
    jobTable().selectRow(rows - 1);
    focusJobList();
}

void MainWindow::btnAddClick()
{
    if (!prepareAdding())
        return;
    const QString file = platform_.chooseOpenFile(kOpenDialogTitle, openDialogFilter_);
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    if (sourceAdder().addFile(file.toStdString()) == jobs::FileOutcome::Added)
        selectLastJob();
}

// The rows appear in the reverse order of the dialog's list.
void MainWindow::Button8Click()
{
    if (!prepareAdding())
        return;
    const QStringList files = platform_.chooseOpenFiles(kOpenDialogTitle, openDialogFilter_);
    if (files.isEmpty() || !QFileInfo::exists(files.first()))
        return;
    if (sourceAdder().addFiles(lastToFirst(files)))
        selectLastJob();
}

// The dialog's folder after it closes counts, also after a cancel: then it
// is the folder chosen the time before.
void MainWindow::Button12Click()
{
    const int rowsBefore = jobTable().rowCount();
    if (!prepareAdding())
        return;
    addFolder(sourceFolderChooser_.choose(), rowsBefore);
}

bool MainWindow::addFolder(const QString& folder, int rowsBefore)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return true;
    std::vector<std::string> files = jobs::filesOfFolder(folder.toStdString());
    std::reverse(files.begin(), files.end());
    if (!sourceAdder().addFiles(files))
        return false;
    selectLastJob();
    if (jobTable().rowCount() <= rowsBefore)
        platform_.showInfo(kNoSourcesInFolder);
    return true;
}

void MainWindow::addSources(const QStringList& paths)
{
    if (paths.isEmpty() || !prepareAdding())
        return;
    for (const QString& path : paths) {
        const bool goOn = QFileInfo(path).isDir() ? addFolder(path, jobTable().rowCount())
                                                  : sourceAdder().addFile(path.toStdString()) != jobs::FileOutcome::Stopped;
        if (!goOn)
            return;
    }
    selectLastJob();
}

void MainWindow::addSourcesAtStartUp(const QStringList& arguments)
{
    QStringList paths;
    for (const QString& argument : arguments)
        paths << pathOfArgument(argument);
    QTimer::singleShot(0, this, [this, paths] {
        errors_.run([this] { offerLeftJobs(); });
        if (!paths.isEmpty())
            errors_.run([this, paths] { addSources(paths); });
    });
}

// ---- the job list kept on disk -------------------------------------------

void MainWindow::keepJobList()
{
    const QString folder = platform_.stateFolder();
    keeper_ = std::make_unique<jobs::JobListKeeper>(jobTable(), folder.isEmpty() ? folder : folder + kStateSubfolder,
                                                    [this](const QString& line) {
                                                        appendLog(line);
                                                        qWarning().noquote() << line;
                                                    });
}

void MainWindow::offerLeftJobs()
{
    const int left = jobs::JobListKeeper::jobsLeft(keeper_->leftLists());
    if (left == 0)
        return;
    const QStringList choices = {QStringLiteral("恢复"), QStringLiteral("放弃")};
    if (platform_.ask(QStringLiteral("上次还有 %1 个文件没有转换完，是否恢复？").arg(left), choices) != 0) {
        keeper_->giveUp();
        return;
    }
    // Restored jobs start with the engine loaded, as added ones do.
    if (!prepareAdding())
        return;
    const jobs::JobListKeeper::Restored restored = keeper_->restore(outputFolder_,
                                                                    [this](const jobs::NewJob& job) { appendJob(job); });
    if (!restored.missingSources.isEmpty())
        platform_.showInfo(QStringLiteral("以下文件已经不在了，没有恢复：\n") +
                           restored.missingSources.join(QLatin1Char('\n')));
    selectLastJob();
}

void MainWindow::lvFilesDragDrop(const QStringList& paths)
{
    if (commands_.isEnabled(Command::Add))
        addSources(paths);
}

// ---- editing the list ----------------------------------------------------

void MainWindow::btnRemoveClick()
{
    const int row = jobTable().selectedRow();
    if (row < 0)
        return platform_.showInfo(kSelectToDelete);
    const int left = jobs::deleteJob(jobTable(), converter(), row);
    commands_.apply(left > 0 ? CommandEvent::DeletedWithRowsLeft : CommandEvent::DeletedLastRow);
    focusJobList();
    if (left == 0)
        return previewPane_->endPlayback();
    jobTable().selectRow(0);
    focusJobList();
}

void MainWindow::btnClearClick()
{
    jobs::clearJobs(jobTable(), converter());
    commands_.apply(CommandEvent::Cleared);
    desktop_->forgetOutcome();
    showBatchStatus();
    previewPane_->endPlayback();
}

void MainWindow::moveSelectedJob(int step)
{
    if (const std::optional<int> row = jobs::moveSelectedJob(jobTable(), step)) {
        jobTable().selectRow(*row);
        focusJobList();
    }
}

void MainWindow::bsSkinButton3Click()
{
    moveSelectedJob(-1);
}

void MainWindow::bsSkinButton4Click()
{
    moveSelectedJob(+1);
}

void MainWindow::rename(bool tellWhenNoRow)
{
    const int row = jobTable().selectedRow();
    if (row >= 0)
        jobListPanel_->editName(row, jobs::nameForEditing(jobTable(), row));
    else if (tellWhenNoRow)
        platform_.showInfo(kSelectToRename);
}

void MainWindow::bsSkinButton21Click()
{
    rename(true);
}

void MainWindow::lvFilesDblClick()
{
    rename(false);
}

// An empty name, or one that is refused, stays in the editor, which keeps
// the keyboard so that the user can mend it.
void MainWindow::edtExit()
{
    NameEditor* editor = jobListPanel_->nameEditor();
    const int row = jobTable().selectedRow();
    if (row < 0)
        return editor->hide();
    if (editor->text().isEmpty())
        return editor->keepFocus();
    const QString folder = outputPanel_->folderEdit()->text();
    if (const std::optional<QString> refusal = jobs::renameJob(jobTable(), row, editor->text(), chosenExtension(), folder)) {
        platform_.showInfo(*refusal);
        return editor->keepFocus();
    }
    editor->hide();
}

}  // namespace app
