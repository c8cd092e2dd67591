#pragma once
// The main window (Form1): menu bar, tool bar, the job list, the output
// panel, the presets and preview groups, and the hidden diagnostic log.
// It composes the panels that own their widgets and keeps the handlers by
// their names; each handler delegates to its subsystem in a few lines. One
// table (MainWindowCommands.cpp) ties every command control to its
// command's state and its handler.
//
// Creating the window runs its start-up sequence (FormCreate), then creates
// the About box and the Options dialog, in that order.

#include "app/Commands.h"
#include "engine/TaskRecords.h"
#include "jobs/SourceAdder.h"
#include "platform/ErrorDisplay.h"
#include "profiles/ProfileFields.h"
#include "profiles/ProfileLoader.h"
#include "profiles/ProfilePresets.h"
#include "settings/FolderChooser.h"
#include "settings/OptionFile.h"
#include "settings/Skins.h"

#include <QWidget>

#include <memory>

class QGroupBox;
class QPlainTextEdit;

namespace platform {
class Platform;
}

namespace jobs {
class JobListKeeper;
class JobTable;
}

namespace engine {
class Converter;
class Logger;
class Player;
}

namespace preview {
class PreviewPane;
}

namespace run {
class AfterRunActions;
class BatchDesktop;
class BatchRun;
enum class BatchEvent;
}

namespace settings {
class OptionsDialog;
}

namespace app {

class AboutBox;
class ConverterHost;
class JobListPanel;
class MainMenu;
class OutputPanel;
class PresetsPanel;
class ProfileSelectors;
class QtDispatcher;
class ToolBar;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 807;
    static constexpr int kClientHeight = 541;

    explicit MainWindow(platform::Platform& platform, QWidget* parent = nullptr);
    ~MainWindow() override;

    platform::Platform& platform() { return platform_; }
    jobs::JobTable& jobTable();
    settings::FolderChooser& folderChooser() { return folderChooser_; }
    settings::OptionsDialog& optionsDialog() { return *optionsDialog_; }
    AboutBox& aboutBox() { return *aboutBox_; }
    CommandSet& commands() { return commands_; }
    MainMenu& mainMenu() { return *menu_; }
    ToolBar& toolBar() { return *toolBar_; }
    OutputPanel& outputPanel() { return *outputPanel_; }
    JobListPanel& jobListPanel() { return *jobListPanel_; }
    QGroupBox* presetsGroup() const { return presets_; }  // bsSkinPanel4
    ProfileSelectors& profileSelectors() { return *profileSelectors_; }
    PresetsPanel& presetsPanel() { return *presetsPanel_; }
    // The current profile fields: the settings of the profile last loaded.
    profiles::ProfileFields& profileFields() { return profileFields_; }
    QGroupBox* previewGroup() const { return preview_; }  // bsSkinPanel3
    preview::PreviewPane& previewPane() { return *previewPane_; }
    engine::Player& player() { return *player_; }  // FFPlayer
    engine::Converter& converter();                // FFVCL
    engine::Logger& logger();                      // FFLogger
    run::BatchRun& batchRun();
    const platform::ErrorDisplay& errorDisplay() const { return errors_; }
    settings::MainSkin& mainSkin() { return mainSkin_; }

    // The current output folder (FileOutPutPath; the folder box shows the same).
    QString outputFolder() const { return outputFolder_; }
    void setOutputFolder(const QString& folder);

    // Appends one line to the hidden diagnostic log mmoLog.
    void appendLog(const QString& line);

    // Runs `handler` so that an error escaping it is shown by the error display.
    void runHandler(const std::function<void()>& handler) const { errors_.run(handler); }

    // Adds files and folders named by the user outside the window (on the
    // program's command line, or dropped on the job list), in the order
    // given: a file through the steps every added source goes through, a
    // folder as "添加整个目录" adds it. The last row is selected at the end.
    void addSources(const QStringList& paths);
    // Once the window's event loop runs: offers the jobs that windows which
    // have ended left unconverted, then adds the program's arguments (paths
    // or file URLs) after them.
    void addSourcesAtStartUp(const QStringList& arguments);
    // Asks once whether the jobs left by windows that have ended are to be
    // put back ("恢复") or given up ("放弃"); asks nothing when there are none.
    void offerLeftJobs();
    // The job list kept on disk as it changes.
    jobs::JobListKeeper& jobListKeeper() { return *keeper_; }

    // The object names of the command controls wired to their handlers:
    // every tool button, panel button and menu item of a command.
    const QStringList& commandControls() const { return commandControls_; }

    // The profile operations other handlers run (MainWindowProfiles.cpp).
    void loadProfileIntoRow();  // Button5Click "根据combox添加数据": the fields, and the selected row
    void resetProfileFields();  // Button6Click "初始化数据"
    void takePresetChoices();   // Button13Click "确认预置选项数据": the six lists into the fields

public slots:
    void FormCreate();
    void FormActivate();
    void FormCloseQuery();

    void bsSkinButton5Click();  // "浏览...": choose the output folder
    void bsSkinButton6Click();  // "打开": open the output folder
    void Video_OutPut_Folder_EditClick();

    void bsSkinButton19Click();  // tool bar "选项" and menu "选项设置": the Options dialog
    void N4Click();              // "退出"
    void N15Click();             // "帮助系统" (F1) and "官方网站": the user's guide
    void N5Click();              // "关于软件"

    // Output profile and presets (MainWindowProfiles.cpp).
    void bsSkinOfficeComboBox1Change();  // profile changed
    void lvFilesSelectItem();            // a job row was selected

    // Adding sources (MainWindowJobs.cpp); the menu "文件" and the pop-up of "添加".
    void btnAddClick();    // "添加一个文件"
    void Button8Click();   // "添加多个文件"
    void Button12Click();  // "添加整个目录"
    void lvFilesDragDrop(const QStringList& paths);

    // Editing the list (MainWindowJobs.cpp); the tool bar or the buttons
    // under the list, and the menu "编辑".
    void btnRemoveClick();       // "删除" and "删除选择"
    void btnClearClick();        // "清空" and "清空文件"
    void bsSkinButton3Click();   // "上移" and "上移文件"
    void bsSkinButton4Click();   // "下移" and "下移文件"
    void bsSkinButton21Click();  // "重命名" and "重新命名"
    void lvFilesDblClick();
    void edtExit();  // the name editor was left: apply the name

    // The conversion run (MainWindowRun.cpp); the tool bar and the menu "动作".
    void btnStartClick();   // "开始" and "开始转换"
    void btnStopClick();    // "停止" and "停止转换"
    void btnPauseClick();   // "暂停" and "暂停转换"
    void btnResumeClick();  // "继续" and "继续继续"
    void FFVCLProgress(const engine::TProgressInfo& progress);
    void FFVCLTerminate(const engine::TTerminateInfo& end);

signals:
    // Closing: whatever runs in the background detaches its notifications
    // and stops, in the order connected. Closing is always allowed.
    void closing();
    // The window has moved; a video output drawn outside Qt follows it.
    void positionChanged();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void buildWidgets();
    void wireCommands();
    void connectHandlers();
    void connectJobHandlers();
    void keepJobList();
    void connectConverter();
    void connectRun();
    void connectDesktop();
    void desktopFollows(run::BatchEvent event);
    // The application title, with the batch's progress and time left during one.
    QString batchTitle() const;
    void showBatchStatus();
    void centreOnDesktop();
    void focusJobList();

    // The subroutines of start-up and of other handlers, each once a hidden
    // button's click.
    void freeOptionSlots();    // Button15Click "初始化数值"
    void readOutputFolder();   // Button17Click "读ini文件"
    void writeOutputFolder();  // Button16Click "写ini文件"
    void applyStoredSkin();    // Button3Click "读入皮肤ini"
    // Button22Click "工作中设置为不能" (true), Button23Click "工作完成设置为能" (false).
    void lockSettings(bool locked);
    void setOpenDialogFilter();  // Button21Click: the filters of OpenDialog1 and OpenDialog2
    void fillProfiles();         // Button2Click "添加combox"; the category changed
    void fillPresetLists();      // Button18Click "根据combox添加预设选项"
    // bsSkinComboBox1, 2, 3, 4, 9 and 10's Change: a preset list shows another entry.
    void presetListChanged(profiles::PresetList list);

    // Load profile without writing any row: the fields and the output path
    // of the source being added. Returns the row texts of the fields.
    profiles::EncodingTexts loadCurrentProfile();
    // The output extension of the profile chosen in the profile selector.
    QString chosenExtension() const;

    bool prepareAdding();
    jobs::SourceAdder sourceAdder();
    jobs::JobChoices choicesFor(const std::string& sourcePath);
    void appendJob(const jobs::NewJob& job);
    // Adds the files of a folder, last listed first; false when the adding stopped.
    bool addFolder(const QString& folder, int rowsBefore);
    void selectLastJob();
    void moveSelectedJob(int step);
    void rename(bool tellWhenNoRow);
    // Connects `signal` of `sender` to `handler`, run through the error display.
    template <typename Sender, typename Signal>
    void on(Sender* sender, Signal signal, void (MainWindow::*handler)())
    {
        connect(sender, signal, this, [this, handler] { errors_.run([this, handler] { (this->*handler)(); }); });
    }

    platform::Platform& platform_;
    platform::ErrorDisplay errors_;
    settings::OptionFile optionFile_;
    settings::FolderChooser folderChooser_;
    settings::FolderChooser sourceFolderChooser_;  // bsSkinSelectDirectoryDialog1
    QString openDialogFilter_;                     // of OpenDialog1 and OpenDialog2
    settings::MainSkin mainSkin_;
    CommandSet commands_;
    QStringList commandControls_;
    QString outputFolder_;

    MainMenu* menu_ = nullptr;
    ToolBar* toolBar_ = nullptr;
    JobListPanel* jobListPanel_ = nullptr;
    OutputPanel* outputPanel_ = nullptr;
    QGroupBox* presets_ = nullptr;
    ProfileSelectors* profileSelectors_ = nullptr;
    PresetsPanel* presetsPanel_ = nullptr;
    profiles::ProfileFields profileFields_;
    QGroupBox* preview_ = nullptr;
    QWidget* hiddenPanel_ = nullptr;
    QPlainTextEdit* log_ = nullptr;
    bool logHasLines_ = false;
    QtDispatcher* dispatcher_ = nullptr;
    std::unique_ptr<engine::Player> player_;
    std::unique_ptr<ConverterHost> engine_;
    std::unique_ptr<run::AfterRunActions> afterRun_;
    std::unique_ptr<run::BatchRun> batch_;         // goes before the converter it drives
    std::unique_ptr<run::BatchDesktop> desktop_;   // the batch's sleep lock, dock entry and notification
    std::unique_ptr<jobs::JobListKeeper> keeper_;  // goes before the job table it reads
    preview::PreviewPane* previewPane_ = nullptr;  // in preview_, draws through player_
    AboutBox* aboutBox_ = nullptr;
    settings::OptionsDialog* optionsDialog_ = nullptr;
};

}  // namespace app
