#pragma once
// The main window (Form1): menu bar, tool bar, the job list, the output
// panel, the presets and preview groups, and the hidden diagnostic log.
// It composes the panels that own their widgets and keeps the handlers by
// their names; each handler delegates to its subsystem in a few lines.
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
    // The same for the program's arguments (paths or file URLs), once the
    // window's event loop runs.
    void addSourcesAtStartUp(const QStringList& arguments);

public slots:
    void FormCreate();
    void FormActivate();
    void FormCloseQuery();

    void Button15Click();  // 初始化数值: every option slot free
    void Button17Click();  // 读ini文件: read the output folder
    void Button16Click();  // 写ini文件: write the output folder
    void Button3Click();   // 读入皮肤ini: apply the stored skin
    void Button22Click();  // 工作中设置为不能: lock the settings controls
    void Button23Click();  // 工作完成设置为能: unlock them

    void bsSkinButton5Click();  // 浏览...
    void bsSkinButton6Click();  // 打开
    void Video_OutPut_Folder_EditClick();

    void bsSkinButton19Click();  // tool bar 选项
    void N24Click();             // 选项设置
    void N4Click();              // 退出
    void N15Click();             // 帮助系统
    void N19Click();             // 官方网站
    void N5Click();              // 关于软件

    // Output profile and presets (MainWindowProfiles.cpp).
    void Button2Click();                 // 添加combox: fill profiles
    void Button18Click();                // 根据combox添加预设选项: fill preset lists
    void Button5Click();                 // 根据combox添加数据: load profile
    void Button6Click();                 // 初始化数据: reset the profile fields
    void Button13Click();                // 确认预置选项数据: take preset choices
    void bsSkinOfficeComboBox2Change();  // category changed
    void bsSkinOfficeComboBox1Change();  // profile changed
    void bsSkinComboBox1Change();        // frame size chosen
    void bsSkinComboBox2Change();        // video bit rate chosen
    void bsSkinComboBox3Change();        // audio bit rate chosen
    void bsSkinComboBox4Change();        // aspect mode chosen
    void bsSkinComboBox9Change();        // frame rate chosen
    void bsSkinComboBox10Change();       // sample rate chosen
    void lvFilesSelectItem();            // a job row was selected

    // Adding sources (MainWindowJobs.cpp).
    void Button21Click();  // OpenDialog1: the open dialogs' filters
    void btnAddClick();    // 添加一个文件
    void Button8Click();   // 打开多个文件
    void N2222Click();
    void Button12Click();  // 添加整个目录
    void N21Click();
    void N3331Click();
    void lvFilesDragDrop(const QStringList& paths);

    // Editing the list (MainWindowJobs.cpp).
    void btnRemoveClick();  // 删除
    void bsSkinButton7Click();
    void btnClearClick();  // 清空
    void bsSkinButton8Click();
    void bsSkinButton3Click();   // 上移
    void bsSkinButton4Click();   // 下移
    void bsSkinButton21Click();  // 重命名
    void N26Click();             // 重新命名
    void lvFilesDblClick();
    void edtExit();  // the name editor was left: apply the name

    // The conversion run (MainWindowRun.cpp).
    void button28Click();  // 新添加: the job list becomes the engine's tasks
    void btnStartClick();
    void btnStopClick();
    void btnPauseClick();
    void btnResumeClick();
    void bsSkinButton2Click();   // 开始
    void bsSkinButton10Click();  // 停止
    void bsSkinButton11Click();  // 暂停
    void bsSkinButton12Click();  // 继续
    void FFVCLProgress(const engine::TProgressInfo& progress);
    void FFVCLTerminate(const engine::TTerminateInfo& end);
    void Button20Click();  // 转换后打开文件夹
    void Button25Click();  // 关机
    void Button29Click();  //  播放提示音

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
    void bindCommands();
    void connectHandlers();
    void connectJobHandlers();
    void connectConverter();
    void connectRun();
    void connectDesktop();
    void desktopFollows(run::BatchEvent event);
    // The application title, with the batch's progress and time left during one.
    QString batchTitle() const;
    void showBatchStatus();
    void centreOnDesktop();
    QList<QWidget*> settingsControls() const;
    void focusJobList();

    // Load profile without writing any row: the fields and the output path
    // of the source being added. Returns the row texts of the fields.
    profiles::EncodingTexts loadCurrentProfile();
    // The output extension of the profile chosen in the profile selector.
    QString chosenExtension() const;
    void presetListChanged(profiles::PresetList list);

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
    // Defined here: the window's handlers are connected from several files.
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
    preview::PreviewPane* previewPane_ = nullptr;  // in preview_, draws through player_
    AboutBox* aboutBox_ = nullptr;
    settings::OptionsDialog* optionsDialog_ = nullptr;
};

}  // namespace app
