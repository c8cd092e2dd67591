#include "app/MainWindow.h"

#include "app/AboutBox.h"
#include "app/ConverterHost.h"
#include "app/JobListPanel.h"
#include "app/MainMenu.h"
#include "app/NameEditor.h"
#include "app/OutputPanel.h"
#include "app/PresetsPanel.h"
#include "app/PresetComboBox.h"
#include "app/ProfileSelectors.h"
#include "app/SelectorComboBox.h"
#include "app/ProductInfo.h"
#include "app/QtDispatcher.h"
#include "app/ToolBar.h"
#include "app/UserGuide.h"
#include "engine/Player.h"
#include "jobs/JobListKeeper.h"
#include "jobs/JobListView.h"
#include "jobs/JobTable.h"
#include "platform/Platform.h"
#include "platform/ScreenFit.h"
#include "preview/PreviewPane.h"
#include "run/AfterRunActions.h"
#include "run/BatchDesktop.h"
#include "run/BatchRun.h"
#include "run/FailureTexts.h"
#include "settings/DefaultFolders.h"
#include "settings/OptionsDialog.h"
#include "settings/OutputFolder.h"
#include "settings/SkinSetting.h"

#include <QCloseEvent>
#include <QMoveEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextCursor>

#include <stdexcept>

namespace app {

MainWindow::MainWindow(platform::Platform& platform, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      platform_(platform),
      errors_(platform, run::refusalText),
      optionFile_(settings::optionFileOf(platform)),
      folderChooser_(platform),
      sourceFolderChooser_(platform, QStringLiteral("选择目录"))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kApplicationTitle);
    setFixedSize(kClientWidth, kClientHeight);
    buildWidgets();
    wireCommands();
    connectHandlers();
    commands_.apply(CommandEvent::StartUp);
    settings::applyAccentSkin(this);
    centreOnDesktop();

    FormCreate();
    aboutBox_ = new AboutBox(platform_, this);
    optionsDialog_ = new settings::OptionsDialog(
        optionFile_, [this](const std::function<void()>& handler) { errors_.run(handler); }, this);
    settings::applyAccentSkin(optionsDialog_);
    connectConverter();
}

MainWindow::~MainWindow()
{
    // A batch still running ends here without reaching the run, which goes
    // before the converter.
    engine_->shutDown();
    // The preview pane goes before the player it draws through.
    delete previewPane_;
}

engine::Converter& MainWindow::converter()
{
    return engine_->converter();
}

engine::Logger& MainWindow::logger()
{
    return engine_->logger();
}

// The converter follows the Options dialog's real-time preview box, from the
// value read at start-up on; closing stops it after the player has been
// detached.
void MainWindow::connectConverter()
{
    converter().SetPreview(optionsDialog_->realTimePreview());
    connect(optionsDialog_, &settings::OptionsDialog::previewChanged, this, [this](bool on) { converter().SetPreview(on); });
    connectRun();
    connectDesktop();
    connect(this, &MainWindow::closing, this, [this] {
        batch_->detach();
        afterRun_->cancelPowerOff();
        engine_->shutDown();
    });
}

jobs::JobTable& MainWindow::jobTable()
{
    return jobListPanel_->table();
}

void MainWindow::buildWidgets()
{
    menu_ = new MainMenu(this);
    menu_->setGeometry(0, 0, kClientWidth, 22);
    addAction(menu_->item("N15"));  // F1 works anywhere in the window

    toolBar_ = new ToolBar(menu_->addPopup(), this);
    toolBar_->setGeometry(0, 22, kClientWidth, ToolBar::kHeight);

    jobListPanel_ = new JobListPanel(platform_, this);
    outputPanel_ = new OutputPanel(this);

    presets_ = new QGroupBox(QStringLiteral("预置选项"), this);
    presets_->setObjectName(QStringLiteral("bsSkinPanel4"));
    presets_->setGeometry(572, 87, 219, 206);
    presetsPanel_ = new PresetsPanel(presets_);
    profileSelectors_ = new ProfileSelectors(outputPanel_->categorySelector(), outputPanel_->profileSelector(), this);

    preview_ = new QGroupBox(QStringLiteral("视频预览"), this);
    preview_->setObjectName(QStringLiteral("bsSkinPanel3"));
    preview_->setGeometry(572, 296, 219, 226);
    dispatcher_ = new QtDispatcher(this);
    player_ = std::make_unique<engine::Player>(*dispatcher_);
    engine_ = std::make_unique<ConverterHost>(*dispatcher_, [this](const QString& line) { appendLog(line); });
    previewPane_ = new preview::PreviewPane(*player_, platform_, folderChooser_, preview_);
    previewPane_->setGeometry(0, 0, preview_->width(), preview_->height());

    // Beyond the right edge and never shown: the diagnostic log.
    hiddenPanel_ = new QWidget(this);
    hiddenPanel_->setObjectName(QStringLiteral("Panel5"));
    hiddenPanel_->setGeometry(kClientWidth + 20, 87, 300, 200);
    log_ = new QPlainTextEdit(hiddenPanel_);
    log_->setObjectName(QStringLiteral("mmoLog"));
    log_->setReadOnly(true);
    log_->setLineWrapMode(QPlainTextEdit::NoWrap);
    log_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    log_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    log_->setGeometry(0, 0, 300, 200);
    hiddenPanel_->hide();

    jobListPanel_->emptyListPicture()->raise();
}

void MainWindow::connectHandlers()
{
    // bsSkinOfficeComboBox2Change: another category lists its profiles.
    on(profileSelectors_, &ProfileSelectors::categoryChanged, &MainWindow::fillProfiles);
    on(profileSelectors_, &ProfileSelectors::profileChanged, &MainWindow::bsSkinOfficeComboBox1Change);
    connect(presetsPanel_, &PresetsPanel::listChanged, this,
            [this](profiles::PresetList list) { errors_.run([this, list] { presetListChanged(list); }); });
    connectJobHandlers();
    keepJobList();
    on(outputPanel_, &OutputPanel::folderEditClicked, &MainWindow::Video_OutPut_Folder_EditClick);

    preview::PreviewHooks preview;
    preview.appendLog = [this](const QString& line) { appendLog(line); };
    preview.focusJobList = [this] { focusJobList(); };
    preview.jobRowSelected = [this] { return jobTable().selectedRow() >= 0; };
    previewPane_->setHooks(std::move(preview));
    previewPane_->watchJobList(jobTable().view()->viewport());
    connect(this, &MainWindow::closing, previewPane_, &preview::PreviewPane::detachPlayer);
    connect(this, &MainWindow::positionChanged, this, [this] { player_->UpdateScreenPosition(); });
}

// The job list and the name editor over it.
void MainWindow::connectJobHandlers()
{
    jobs::JobTable* table = &jobTable();
    on(table, &jobs::JobTable::rowSelected, &MainWindow::lvFilesSelectItem);
    on(table, &jobs::JobTable::doubleClicked, &MainWindow::lvFilesDblClick);
    on(jobListPanel_->nameEditor(), &NameEditor::left, &MainWindow::edtExit);
    // Queued: the drop finishes before the sources are read.
    connect(
        jobListPanel_, &JobListPanel::filesDropped, this,
        [this](const QStringList& paths) { errors_.run([this, paths] { lvFilesDragDrop(paths); }); }, Qt::QueuedConnection);
}

// On a screen too small for it, the window shrinks to the screen and its
// content scrolls (ScreenFit.h).
void MainWindow::centreOnDesktop()
{
    platform::fitOnScreen(*this, QSize(kClientWidth, kClientHeight), QGuiApplication::primaryScreen());
}

// Start-up: each step on its own, so that an error shown by one step does
// not keep the window from the steps after it. The preview pane sets its
// own first state when it is made.
void MainWindow::FormCreate()
{
    errors_.run([this] { freeOptionSlots(); });
    errors_.run([this] { readOutputFolder(); });
    errors_.run([this] { setOpenDialogFilter(); });
    errors_.run([this] { applyStoredSkin(); });
    errors_.run([this] { fillProfiles(); });
}

void MainWindow::FormActivate()
{
    setWindowTitle(batchTitle());
}

void MainWindow::FormCloseQuery()
{
    emit closing();
}

void MainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
    QWidget::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    errors_.run([this] { FormCloseQuery(); });
    event->accept();
}

void MainWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    emit positionChanged();
}

// The preset lists stay locked while a batch runs, also when selecting a
// row fills them again; "浏览..." follows its command state by itself.
void MainWindow::lockSettings(bool locked)
{
    profileSelectors_->categorySelector()->setEnabled(!locked);
    profileSelectors_->profileSelector()->setEnabled(!locked);
    for (profiles::PresetList list : profiles::kFillOrder)
        presetsPanel_->list(list)->setEnabled(!locked);
    presetsPanel_->setLocked(locked);
    profileSelectors_->categorySelector()->update();
}

void MainWindow::freeOptionSlots()
{
    jobTable().freeAllSlots();
}

void MainWindow::readOutputFolder()
{
    const settings::OutputFolderRead read = settings::readOutputFolder(optionFile_, platform_);
    setOutputFolder(read.folder);
    if (read.error)
        throw std::runtime_error(read.error->toStdString());
}

void MainWindow::writeOutputFolder()
{
    settings::writeOutputFolder(optionFile_, outputFolder_);
}

void MainWindow::applyStoredSkin()
{
    if (const std::optional<int> index = settings::readSkinIndex(optionFile_))
        mainSkin_.setIndex(*index);
}

void MainWindow::setOutputFolder(const QString& folder)
{
    outputPanel_->folderEdit()->setText(folder);
    outputFolder_ = folder;
}

void MainWindow::focusJobList()
{
    jobTable().view()->setFocus();
}

// Every line is a line of its own, an empty first one included.
void MainWindow::appendLog(const QString& line)
{
    QTextCursor end(log_->document());
    end.movePosition(QTextCursor::End);
    if (logHasLines_)
        end.insertBlock();
    end.insertText(line);
    logHasLines_ = true;
}

void MainWindow::bsSkinButton5Click()
{
    const QString folder = folderChooser_.choose();
    if (!settings::isFolder(folder))
        return;
    setOutputFolder(folder);
    writeOutputFolder();
    focusJobList();
}

// The folder the box shows, as a batch's end opens it.
void MainWindow::bsSkinButton6Click()
{
    afterRun_->openOutputFolder(outputPanel_->folderEdit()->text());
    focusJobList();
}

void MainWindow::Video_OutPut_Folder_EditClick()
{
    focusJobList();
}

void MainWindow::bsSkinButton19Click()
{
    optionsDialog_->exec();
}

void MainWindow::N4Click()
{
    close();
}

void MainWindow::N15Click()
{
    openUserGuide(platform_);
}

void MainWindow::N5Click()
{
    aboutBox_->exec();
}

}  // namespace app
