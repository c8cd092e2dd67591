/*
 * Builds a MainWindow on a RecordingPlatform inside a temporary directory and checks its start-up
 * state, the layout of its panels and about box, how start-up writes and reads option.ini, the
 * skin handling, the output-folder chooser, the user-guide links, closing and the hidden log. init
 * clears the application style sheet and points the platform at bin, home and config folders in
 * the temporary directory. Each test then builds the window with startWindow, so start-up reads
 * and writes bin/option.ini. The tests queue answers for the platform's folder dialogs and read
 * back what it recorded: calls, errors, infos, dialogs, opened folders and URLs. cleanup destroys
 * the window, then the platform, then the directory.
 */
#include "app/AboutBox.h"
#include "app/JobListPanel.h"
#include "app/MainMenu.h"
#include "app/MainWindow.h"
#include "app/OutputPanel.h"
#include "app/ProductInfo.h"
#include "app/ToolBar.h"
#include "jobs/JobListView.h"
#include "jobs/JobTable.h"
#include "settings/DefaultFolders.h"
#include "settings/OptionsDialog.h"
#include "support/IniText.h"
#include "support/NamedChild.h"
#include "support/RecordingPlatform.h"
#include "support/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

using testsupport::readText;
using testsupport::writeText;

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startsAt807x541WithOnlyAddAndOptionsEnabled();
    void placesItsPanelsAndFrames();
    void firstStartWritesTheDefaultsAndCreatesTheOutputFolder();
    void aRefusedWriteIsShownAndStartUpGoesOn();
    void aSkinIndexThatNamesNoSkinLeavesThePlainLook();
    void aSkinValueThatIsNoIntegerIsShownAndStartUpGoesOn();
    void theEmptyListPictureFollowsTheRows();
    void browsingKeepsTheLastConfirmedFolder();
    void aRefusedWriteEndsTheCommandAndIsShown();
    void openShowsTheOutputFolder();
    void helpAndAboutOpenTheUserGuide();
    void f1OpensTheUserGuide();
    void closingRunsTheCloseHooksWithoutAsking();
    void theLogIsHiddenAndTakesLines();

private:
    QString executableFolder() const { return dir_->file("bin").c_str(); }
    QString optionFile() const { return executableFolder() + QStringLiteral("/option.ini"); }
    QString homeFolder() const { return dir_->file("home").c_str(); }
    app::MainWindow& startWindow();
    // Finds a child of the current window by object name through namedChild; window_ is
    // dereferenced, so startWindow must have run first.
    template <typename Widget>
    Widget* find(const char* name) const
    {
        return testsupport::namedChild<Widget>(*window_, name);
    }

    std::unique_ptr<testsupport::TempDir> dir_;
    std::unique_ptr<testsupport::RecordingPlatform> platform_;
    std::unique_ptr<app::MainWindow> window_;
};

void MainWindowTest::init()
{
    // The style sheet belongs to qApp and outlives each window, so a skin set by an earlier test
    // would remain. Clearing it lets the skin tests tell whether this start-up set one.
    qApp->setStyleSheet(QString());
    dir_ = std::make_unique<testsupport::TempDir>();
    QDir().mkpath(executableFolder());
    QDir().mkpath(homeFolder());
    platform_ = std::make_unique<testsupport::RecordingPlatform>();
    platform_->setExecutableFolder(executableFolder());
    platform_->setHomeFolder(homeFolder());
    // The configuration folder is only named here, not created.
    platform_->setConfigFolder(dir_->file("config").c_str());
}

void MainWindowTest::cleanup()
{
    window_.reset();
    platform_.reset();
    dir_.reset();
}

app::MainWindow& MainWindowTest::startWindow()
{
    window_ = std::make_unique<app::MainWindow>(*platform_);
    return *window_;
}

void MainWindowTest::startsAt807x541WithOnlyAddAndOptionsEnabled()
{
    app::MainWindow& window = startWindow();
    window.show();
    QCOMPARE(window.objectName(), QStringLiteral("Form1"));
    QCOMPARE(window.windowTitle(), app::kApplicationTitle);
    QCOMPARE(window.size(), QSize(807, 541));
    QCOMPARE(window.minimumSize(), window.maximumSize());  // the user cannot resize it
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(window.windowFlags() & Qt::WindowMinimizeButtonHint);

    // With an empty job list, only the Add menu button and the Options button are enabled; the
    // other seven tool buttons are disabled.
    for (const char* name : {"bsSkinMenuSpeedButton1", "bsSkinButton19"})
        QVERIFY2(find<QToolButton>(name)->isEnabled(), name);
    for (const char* name : {"bsSkinButton7", "bsSkinButton8", "bsSkinButton2", "bsSkinButton10", "bsSkinButton11",
                             "bsSkinButton12", "bsSkinButton21"})
        QVERIFY2(!find<QToolButton>(name)->isEnabled(), name);
    // The 13 menu items listed first are enabled at start; the 7 after them are disabled.
    for (const char* name :
         {"Item111", "Item121", "N21", "N11111", "N2222", "N3331", "N4", "N31", "N32", "N24", "N15", "N19", "N5"})
        QVERIFY2(window.mainMenu().item(name)->isEnabled(), name);
    for (const char* name : {"N13", "N14", "N26", "N7", "N8", "N10", "N11"})
        QVERIFY2(!window.mainMenu().item(name)->isEnabled(), name);

    // Pause and Resume share one place; Pause is the one shown.
    QToolButton* pause = find<QToolButton>("bsSkinButton11");
    QToolButton* resume = find<QToolButton>("bsSkinButton12");
    QVERIFY(pause->isVisible());
    QVERIFY(!resume->isVisible());
    QCOMPARE(pause->geometry(), resume->geometry());

    // The settings controls are enabled.
    QVERIFY(find<QComboBox>("bsSkinOfficeComboBox2")->isEnabled());
    QVERIFY(find<QComboBox>("bsSkinOfficeComboBox1")->isEnabled());
    QVERIFY(find<QPushButton>("bsSkinButton5")->isEnabled());

    // F1 belongs to N15, the same item the user-guide tests below trigger.
    QCOMPARE(window.mainMenu().item("N15")->shortcut(), QKeySequence(Qt::Key_F1));
    // The job table's option slots are all free at start: none used, and slot 0 is the first free
    // one.
    QCOMPARE(window.jobTable().optionSlots().usedCount(), 0);
    QCOMPARE(window.jobTable().optionSlots().firstFree(), 0);
    // Start-up with a writable folder and default settings shows no message and opens no dialog
    // through the platform.
    QVERIFY(platform_->calls.isEmpty());
}

void MainWindowTest::placesItsPanelsAndFrames()
{
    app::MainWindow& window = startWindow();
    // Where each part lies, in the window's coordinates.
    const auto placeOf = [&window](const QWidget* widget) {
        return QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size());
    };
    const QRect menu = placeOf(&window.mainMenu());
    const QRect toolBar = placeOf(find<QWidget>("bsSkinToolBar2"));
    const QRect jobList = placeOf(find<QWidget>("bsSkinPanel1"));
    const QRect output = placeOf(find<QWidget>("bsSkinPanel2"));
    const QRect presets = placeOf(find<QGroupBox>("bsSkinPanel4"));
    const QRect preview = placeOf(find<QGroupBox>("bsSkinPanel3"));
    const std::vector<std::pair<const char*, QRect>> parts{{"menu", menu},     {"tool bar", toolBar}, {"job list", jobList},
                                                           {"output", output}, {"presets", presets},  {"preview", preview}};
    // Each pair is checked once because j starts after i: six parts give 15 overlap checks, plus
    // six checks that each part lies inside the window.
    for (size_t i = 0; i < parts.size(); ++i) {
        QVERIFY2(window.rect().contains(parts[i].second), parts[i].first);
        for (size_t j = i + 1; j < parts.size(); ++j)
            QVERIFY2(!parts[i].second.intersects(parts[j].second),
                     qPrintable(QStringLiteral("%1 overlaps %2").arg(parts[i].first, parts[j].first)));
    }
    // Menu, tool bar, then the panels: the job list above the output panel
    // on the left, the presets above the preview on the right.
    QVERIFY(menu.bottom() < toolBar.top());
    for (const QRect& panel : {jobList, output, presets, preview})
        QVERIFY(toolBar.bottom() < panel.top());
    QVERIFY(jobList.bottom() < output.top());
    QVERIFY(presets.bottom() < preview.top());
    // Every part of the left column ends before either part of the right column begins.
    QVERIFY(std::max(jobList.right(), output.right()) < std::min(presets.left(), preview.left()));
    // The picture of the empty list covers the whole list.
    QVERIFY(placeOf(find<QWidget>("bsSkinPanel5")).contains(jobList));

    QCOMPARE(find<QGroupBox>("bsSkinPanel4")->title(), QStringLiteral("预置选项"));
    QCOMPARE(find<QGroupBox>("bsSkinPanel3")->title(), QStringLiteral("视频预览"));
    QVERIFY(find<QLineEdit>("Video_OutPut_Folder_Edit")->isReadOnly());

    // The captions in the order of the eight buttons in the loop below, which covers Pause and
    // Resume even though only one of them is visible.
    const QStringList captions{QStringLiteral("添加"), QStringLiteral("删除"), QStringLiteral("清空"),
                               QStringLiteral("开始"), QStringLiteral("停止"), QStringLiteral("暂停"),
                               QStringLiteral("继续"), QStringLiteral("选项")};
    QStringList shown;
    for (const char* name : {"bsSkinMenuSpeedButton1", "bsSkinButton7", "bsSkinButton8", "bsSkinButton2", "bsSkinButton10",
                             "bsSkinButton11", "bsSkinButton12", "bsSkinButton19"}) {
        QToolButton* button = find<QToolButton>(name);
        shown << button->text();
        QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QVERIFY(!button->icon().isNull());
    }
    QCOMPARE(shown, captions);
    // The Add button opens the main menu's add popup rather than an action of its own.
    QCOMPARE(find<QToolButton>("bsSkinMenuSpeedButton1")->menu(), window.mainMenu().addPopup());
    QCOMPARE(find<QToolButton>("bsSkinButton4")->toolTip(), QStringLiteral("下移"));
    QCOMPARE(find<QToolButton>("bsSkinButton3")->toolTip(), QStringLiteral("上移"));
    QCOMPARE(find<QToolButton>("bsSkinButton21")->toolTip(), QStringLiteral("重命名"));

    app::AboutBox& about = window.aboutBox();
    QCOMPARE(about.windowTitle(), QStringLiteral("关于软件"));
    QStringList texts;
    for (const QLabel* label : about.findChildren<QLabel*>())
        texts << label->text();
    QVERIFY(texts.contains(app::kApplicationTitle));
    QVERIFY(texts.contains(QStringLiteral("Ver:10.8.0.0")));
    QVERIFY(texts.contains(QStringLiteral("使用说明：")));
    // The box shows its picture, its texts and its button whole; neither the
    // picture nor the button covers a text. (The frames of "使用说明：" and
    // its link touch; their texts do not.)
    const QWidget* logo = about.findChild<QLabel*>(QStringLiteral("Image1"));
    const QWidget* ok = about.findChild<QPushButton*>(QStringLiteral("bsSkinButton1"));
    QVERIFY(logo && ok);
    // Only direct children of the about box are checked. Each must lie inside the box, and none
    // may intersect the logo or the OK button, apart from the logo and the button compared with
    // themselves.
    const QList<QWidget*> boxParts = about.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (const QWidget* part : boxParts) {
        QVERIFY2(about.rect().contains(part->geometry()), qPrintable(part->objectName()));
        for (const QWidget* cover : {logo, ok})
            QVERIFY2(part == cover || !part->geometry().intersects(cover->geometry()),
                     qPrintable(cover->objectName() + QStringLiteral(" covers ") + part->objectName()));
    }
}

void MainWindowTest::firstStartWritesTheDefaultsAndCreatesTheOutputFolder()
{
    app::MainWindow& window = startWindow();
    // The default output folder is derived from the platform's home folder; start-up creates it
    // and shows it in the read-only edit.
    const QString folder = settings::defaultOutputFolder(*platform_);
    QCOMPARE(folder, homeFolder() + QStringLiteral("/Quorvin视频软件/输出"));
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(window.outputFolder(), folder);
    QCOMPARE(find<QLineEdit>("Video_OutPut_Folder_Edit")->text(), folder);

    const QString text = readText(optionFile());
    // Each default has to match a whole line after splitting on '\n', so for example
    // "Thread_Count=0" would not match a line "Thread_Count=01".
    for (const QString& line : {QStringLiteral("[OutPath]"), QStringLiteral("OutPath=") + folder, QStringLiteral("[Skin]"),
                                QStringLiteral("SetSkin=0"), QStringLiteral("[Options]"), QStringLiteral("Thread_Count=0"),
                                QStringLiteral("After_Done=0"), QStringLiteral("Show_Preview=0"),
                                QStringLiteral("Thread_Priority=3"), QStringLiteral("Overwrite_File=1")})
        QVERIFY2(text.split(QLatin1Char('\n')).contains(line), qPrintable(line));
    // Written in start-up order: output folder, skin, then the Options dialog.
    QVERIFY(text.indexOf(QStringLiteral("[OutPath]")) < text.indexOf(QStringLiteral("[Skin]")));
    QVERIFY(text.indexOf(QStringLiteral("[Skin]")) < text.indexOf(QStringLiteral("[Options]")));
    QCOMPARE(window.mainSkin().index(), 0);
    // Skin index 0 sets a non-empty application style sheet; init cleared it, so this start-up set
    // it.
    QVERIFY(!qApp->styleSheet().isEmpty());
    QVERIFY(platform_->calls.isEmpty());
}

void MainWindowTest::aRefusedWriteIsShownAndStartUpGoesOn()
{
    // The executable folder and the configuration folder are regular files:
    // option.ini can be written in neither.
    QDir(executableFolder()).removeRecursively();
    // A regular file now sits where the bin folder was, so no path under it can be created or
    // written.
    writeText(executableFolder(), QStringLiteral("x"));
    platform_->setConfigFolder(executableFolder());
    app::MainWindow& window = startWindow();

    // Every error shown must name option.ini in a subfolder of the configuration folder, which
    // here is that regular file too.
    const QString refused = QStringLiteral("Unable to write to ") + executableFolder() +
                            QStringLiteral("/QuorvinXvid/option.ini");
    QVERIFY(!platform_->errors.isEmpty());
    for (const QString& error : platform_->errors)
        QCOMPARE(error, refused);
    // The output folder is still the default one, and created.
    QCOMPARE(window.outputFolder(), settings::defaultOutputFolder(*platform_));
    QVERIFY(QFileInfo(window.outputFolder()).isDir());
    // The later steps ran: the Options dialog holds its defaults.
    QCOMPARE(window.optionsDialog().threadPriority(), engine::TThreadPriority::tpNormal);
    QCOMPARE(window.optionsDialog().afterDone(), settings::AfterDone::OpenFolder);
}

void MainWindowTest::aSkinIndexThatNamesNoSkinLeavesThePlainLook()
{
    // SetSkin=5 names no skin. There is no message, the index is -1, no application style sheet is
    // set, and the value stays unchanged in option.ini.
    writeText(optionFile(), QStringLiteral("[OutPath]\nOutPath=%1\n[Skin]\nSetSkin=5\n").arg(homeFolder()));
    app::MainWindow& window = startWindow();
    QVERIFY(platform_->calls.isEmpty());
    QCOMPARE(window.mainSkin().index(), -1);
    QVERIFY(qApp->styleSheet().isEmpty());
    // The accent controls keep their accent look.
    QVERIFY(window.styleSheet().contains(QStringLiteral("#bsSkinButton7")));
    QVERIFY(window.optionsDialog().styleSheet().contains(QStringLiteral("#bsSkinCheckRadioBox1")));
    QVERIFY(readText(optionFile()).contains(QStringLiteral("SetSkin=5")));
}

void MainWindowTest::aSkinValueThatIsNoIntegerIsShownAndStartUpGoesOn()
{
    // The bad skin value comes before [Options]; After_Done=3 being read as AfterDone::Nothing
    // shows that start-up still read the later section.
    writeText(optionFile(), QStringLiteral("[OutPath]\nOutPath=%1\n[Skin]\nSetSkin=dark\n"
                                           "[Options]\nAfter_Done=3\n")
                                .arg(homeFolder()));
    app::MainWindow& window = startWindow();
    // Exactly one error, quoting the value as written.
    QCOMPARE(platform_->errors, QStringList{QStringLiteral("“dark”不是有效的整数。")});
    QCOMPARE(window.mainSkin().index(), -1);
    QCOMPARE(window.outputFolder(), homeFolder());
    QCOMPARE(window.optionsDialog().afterDone(), settings::AfterDone::Nothing);
    // The bad value is shown but not repaired in the file.
    QVERIFY(readText(optionFile()).contains(QStringLiteral("SetSkin=dark")));
}

void MainWindowTest::theEmptyListPictureFollowsTheRows()
{
    app::MainWindow& window = startWindow();
    window.show();
    QWidget* picture = find<QWidget>("bsSkinPanel5");
    QVERIFY(picture->isVisible());
    QVERIFY(picture->geometry().contains(find<QWidget>("bsSkinPanel1")->geometry()));
    QVERIFY(!find<QLabel>("Image1")->pixmap().isNull());

    jobs::JobTable& table = window.jobTable();
    // Adding the first row hides the picture; removing the last row, or clearing the table, shows
    // it again.
    table.append(QStringLiteral("/a.avi"), {}, {}, {});
    QVERIFY(!picture->isVisible());
    table.remove(0);
    QVERIFY(picture->isVisible());
    table.append(QStringLiteral("/a.avi"), {}, {}, {});
    table.clear();
    QVERIFY(picture->isVisible());
}

void MainWindowTest::browsingKeepsTheLastConfirmedFolder()
{
    app::MainWindow& window = startWindow();
    const QString start = window.outputFolder();
    QLineEdit* box = find<QLineEdit>("Video_OutPut_Folder_Edit");

    // No answer is queued, so the dialog counts as cancelled; with nothing confirmed before, both
    // the folder and the edit keep the start-up value.
    window.bsSkinButton5Click();  // cancelled, nothing confirmed before
    QCOMPARE(window.outputFolder(), start);
    QCOMPARE(box->text(), start);

    const QString chosen = homeFolder();
    platform_->queueAnswer({chosen});
    window.bsSkinButton5Click();
    QCOMPARE(window.outputFolder(), chosen);
    QCOMPARE(box->text(), chosen);
    // A confirmed folder is written at once as a whole OutPath line.
    QVERIFY(readText(optionFile()).contains(QStringLiteral("OutPath=") + chosen + QLatin1Char('\n')));

    // A folder that does not exist changes nothing.
    platform_->queueAnswer({homeFolder() + QStringLiteral("/gone")});
    window.bsSkinButton5Click();
    QCOMPARE(window.outputFolder(), chosen);

    // Cancelling after a confirmation takes the folder last confirmed in the
    // shared dialog, here by the other user of it.
    writeText(optionFile(), QStringLiteral("[OutPath]\nOutPath=/elsewhere\n"));
    platform_->queueAnswer({executableFolder()});
    QCOMPARE(window.folderChooser().choose(), executableFolder());
    window.bsSkinButton5Click();
    QCOMPARE(window.outputFolder(), executableFolder());
    QVERIFY(readText(optionFile()).contains(QStringLiteral("OutPath=") + executableFolder() + QLatin1Char('\n')));
    // The last dialog opened at the folder confirmed before it.
    QCOMPARE(platform_->dialogs.back().filterOrStart, executableFolder());
}

void MainWindowTest::aRefusedWriteEndsTheCommandAndIsShown()
{
    app::MainWindow& window = startWindow();
    window.show();
    // option.ini turns into a folder: it can no longer be written.
    QVERIFY(QFile::remove(optionFile()));
    // A folder now has option.ini's path, so writing the file fails.
    QVERIFY(QDir().mkpath(optionFile()));
    platform_->queueAnswer({homeFolder()});
    find<QPushButton>("bsSkinButton5")->click();
    // Exactly one error is shown, naming the file that could not be written.
    QCOMPARE(platform_->errors, QStringList{QStringLiteral("Unable to write to ") + optionFile()});
    // The folder was taken before the write.
    QCOMPARE(window.outputFolder(), homeFolder());
}

void MainWindowTest::openShowsTheOutputFolder()
{
    app::MainWindow& window = startWindow();
    window.bsSkinButton6Click();
    // Open hands the current output folder to the platform exactly once.
    QCOMPARE(platform_->openedFolders, QStringList{window.outputFolder()});
}

// The guide beside the executable, as in a build; without it the user is
// told, and no address is opened.
void MainWindowTest::helpAndAboutOpenTheUserGuide()
{
    app::MainWindow& window = startWindow();
    window.mainMenu().item("N15")->trigger();
    // Without the guide file there is exactly one info message, and no URL is opened.
    QCOMPARE(platform_->infos, QStringList{QStringLiteral("找不到使用说明（user-guide.zh_CN.html），请重新安装本程序。")});
    QVERIFY(platform_->openedUrls.isEmpty());

    const QString guide = executableFolder() + QStringLiteral("/doc/user-guide.zh_CN.html");
    QVERIFY(QDir().mkpath(executableFolder() + QStringLiteral("/doc")));
    QFile file(guide);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    window.mainMenu().item("N15")->trigger();
    window.mainMenu().item("N19")->trigger();
    QTest::mouseClick(window.aboutBox().findChild<QLabel*>(QStringLiteral("bsSkinLinkLabel1")), Qt::LeftButton);
    const QString url = QUrl::fromLocalFile(guide).toString();
    // The help item N15, the about item N19 and the about box's link each open the same file URL,
    // three in all.
    QCOMPARE(platform_->openedUrls, (QStringList{url, url, url}));
}

void MainWindowTest::f1OpensTheUserGuide()
{
    QVERIFY(QDir().mkpath(executableFolder() + QStringLiteral("/doc")));
    QFile file(executableFolder() + QStringLiteral("/doc/user-guide.zh_CN.html"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    app::MainWindow& window = startWindow();
    window.show();
    // The F1 shortcut only fires in an active window; pressing it on the job table view shows that
    // it reaches the window from a child widget.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(window.jobTable().view(), Qt::Key_F1);
    QCOMPARE(platform_->openedUrls, QStringList{QUrl::fromLocalFile(file.fileName()).toString()});
}

void MainWindowTest::closingRunsTheCloseHooksWithoutAsking()
{
    app::MainWindow& window = startWindow();
    window.show();
    QSignalSpy closing(&window, &app::MainWindow::closing);
    // N4 closes the window. closing is emitted once, and no platform call means no question was
    // asked.
    window.mainMenu().item("N4")->trigger();
    QCOMPARE(closing.count(), 1);
    QVERIFY(!window.isVisible());
    QVERIFY(platform_->calls.isEmpty());
}

void MainWindowTest::theLogIsHiddenAndTakesLines()
{
    app::MainWindow& window = startWindow();
    window.show();
    auto* log = find<QPlainTextEdit>("mmoLog");
    QVERIFY(!log->isVisible());
    window.appendLog(QString());  // an entry's leading empty line, also as the first line
    window.appendLog(QStringLiteral("first"));
    window.appendLog(QStringLiteral("第二行"));
    // The empty first entry gives the leading newline: three lines joined by '\n' read
    // "\nfirst\n第二行".
    QCOMPARE(log->toPlainText(), QStringLiteral("\nfirst\n第二行"));
}

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
