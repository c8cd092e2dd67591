// The main window's converter and logger: the real-time preview box drives
// the converter, engine log entries reach the hidden log in their line
// form, and closing during a batch stops it without a further notification.

#include "app/MainWindow.h"
#include "engine/Converter.h"
#include "engine/Logger.h"
#include "settings/OptionsDialog.h"
#include "support/IniText.h"
#include "support/MediaFixture.h"
#include "support/RecordingPlatform.h"
#include "support/TempDir.h"

#include <QCheckBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QTest>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

// Each test gets a fresh temporary directory and a recording platform that points its executable
// and home folders there; startWindow then builds the window on that platform, so anything written
// to bin/option.ini beforehand is what start-up reads.
class MainWindowEngineTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void thePreviewBoxDrivesTheConverterFromStartUpOn();
    void engineLogEntriesBecomeLogLines();
    void closingDuringABatchStopsItWithoutNotifying();

private:
    QString executableFolder() const { return dir_->file("bin").c_str(); }
    app::MainWindow& startWindow();

    std::unique_ptr<testsupport::TempDir> dir_;
    std::unique_ptr<testsupport::RecordingPlatform> platform_;
    std::unique_ptr<app::MainWindow> window_;
};

void MainWindowEngineTest::init()
{
    dir_ = std::make_unique<testsupport::TempDir>();
    QDir().mkpath(executableFolder());
    QDir().mkpath(dir_->file("home").c_str());
    platform_ = std::make_unique<testsupport::RecordingPlatform>();
    platform_->setExecutableFolder(executableFolder());
    platform_->setHomeFolder(dir_->file("home").c_str());
}

void MainWindowEngineTest::cleanup()
{
    // The window is built on a reference to *platform_ and works in folders inside the temporary
    // directory, so it is destroyed first, then the platform, then the directory.
    window_.reset();
    platform_.reset();
    dir_.reset();
}

app::MainWindow& MainWindowEngineTest::startWindow()
{
    window_ = std::make_unique<app::MainWindow>(*platform_);
    return *window_;
}

void MainWindowEngineTest::thePreviewBoxDrivesTheConverterFromStartUpOn()
{
    // Show_Preview=1 makes the converter's Preview flag true as soon as the window is constructed,
    // before any click on the box.
    testsupport::writeText(executableFolder() + QStringLiteral("/option.ini"),
                           QStringLiteral("[Options]\nShow_Preview=1\n"));

    app::MainWindow& window = startWindow();
    QVERIFY(window.converter().Preview());

    // bsSkinCheckRadioBox8 is the options dialog's preview check box; each click flips the
    // converter's flag at once, without the dialog being shown or confirmed.
    auto* box = window.optionsDialog().findChild<QCheckBox*>(QStringLiteral("bsSkinCheckRadioBox8"));
    QVERIFY(box);
    box->click();
    QVERIFY(!window.converter().Preview());
    box->click();
    QVERIFY(window.converter().Preview());
}

void MainWindowEngineTest::engineLogEntriesBecomeLogLines()
{
    app::MainWindow& window = startWindow();
    std::atomic<bool> logged = false;
    // The entry is logged from a second thread, so the widget only receives it once the event loop
    // runs; the QTRY checks below spin that loop while they wait.
    std::thread writer([&] {
        window.logger().log(2140, 4, "a warning");
        logged = true;
    });
    // The writer does not wait for the window.
    QTRY_VERIFY(logged);
    writer.join();
    auto* log = window.findChild<QPlainTextEdit*>(QStringLiteral("mmoLog"));
    QVERIFY(log);
    // Code 2140 and level 4 are written as "#2140.4:" in front of the message text.
    QTRY_VERIFY(log->toPlainText().contains(QStringLiteral("#2140.4: a warning")));
}

void MainWindowEngineTest::closingDuringABatchStopsItWithoutNotifying()
{
    std::string source = testsupport::makeClip(
        {.name = "window-close.avi", .seconds = 20, .width = 1280, .height = 720, .extraArgs = "-c:v mpeg4"});
    QVERIFY(!source.empty());
    app::MainWindow& window = startWindow();
    engine::Converter& converter = window.converter();
    // QVX_BIN_DIR names the folder the AV library is loaded from; if loading fails, the
    // converter's last error message becomes the failure text.
    QVERIFY2(converter.LoadAVLib(std::getenv("QVX_BIN_DIR")), converter.LastErrMsg().c_str());

    std::string output = dir_->file("out.mp4");
    engine::TOutputOptions options;
    options.VideoCodec = "mpeg4";
    // The first task added to an empty converter gets index 0.
    int task = converter.AddTask(source, {});
    QVERIFY2(task == 0, converter.LastErrMsg().c_str());
    QVERIFY(converter.SetOutputFile(task, output, options));

    int notifications = 0;
    bool progressed = false;
    std::string endMessage;
    converter.OnTerminate = [&](const engine::TTerminateInfo& info) {
        ++notifications;
        endMessage += info.ExceptionMsg;
    };
    converter.OnProgress = [&](const engine::TProgressInfo&) { progressed = true; };
    QVERIFY2(converter.Start(1), converter.LastErrMsg().c_str());
    // Waits up to 60 seconds for the batch either to report progress or to end; an end here means
    // the conversion stopped early, and the next check shows its exception message.
    QTRY_VERIFY_WITH_TIMEOUT(progressed || notifications > 0, 60000);
    QVERIFY2(notifications == 0, endMessage.c_str());

    // Closing has to stop the batch before close returns: right afterwards Running is false,
    // OnTerminate has still not fired, and no output file exists.
    window.close();
    QVERIFY(!converter.Running());
    QCOMPARE(notifications, 0);
    QVERIFY(!std::filesystem::exists(output));
}

QTEST_MAIN(MainWindowEngineTest)
#include "MainWindowEngineTest.moc"
