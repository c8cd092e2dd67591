// The conversion run through the window with the real engine and the
// recording platform: Start, Stop, Pause and Resume, the progress and end
// of every job in its row, the commands around them, the action after the
// batch and closing during one. Outputs are judged by ffprobe.

#include "JobFlowFixture.h"

#include "app/CommandEvents.h"
#include "app/ProductInfo.h"
#include "engine/Converter.h"
#include "jobs/JobTable.h"
#include "run/BatchRun.h"
#include "settings/OptionsDialog.h"
#include "support/DamagedMedia.h"
#include "support/Ffprobe.h"
#include "support/MediaFixture.h"
#include "support/NamedChild.h"
#include "support/ProcessInfo.h"
#include "support/WorkerStarts.h"
#include "support/Watchdog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>

using app::Command;
using testsupport::JobFlowFixture;

namespace {

// A write into a row, in the order the window made them.
struct Write {
    int row;
    int subItem;
    QString text;
    bool inWarning;  // made while a warning box was open
};

using testsupport::processState;

constexpr int kBatchDeadlineMs = 240000;

}  // namespace

class ConversionRunTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { f_.reset(); }

    void fiveRowsThreeAtOnceEndInTurnWithTheirTexts();
    void twentyJobsStartTheWorkerProgramOnce();
    void aFailingTaskShowsOneBoxAndTheOthersGoOn();
    void aCutSourceIsKeptAndCalledIncomplete();
    void endsArrivingWhileTheBoxIsOpenWaitForIt();
    void stopEndsRunningAndWaitingTasksInTheStoppedState();
    void stopWhilePausedThenStartAgainShowsPause();
    void pauseSuspendsTheWorkersAndResumeLetsThemFinish();
    void pauseAndStartDuringAStopNeitherHangNorSuspend();
    void eachAfterRunChoiceRunsItsAction_data();
    void eachAfterRunChoiceRunsItsAction();
    void aChoiceChangedAndCancelledDuringTheBatchCounts();
    void closingDuringABatchEndsItWithoutActionOrMessage();
    void aRefusedSourceAtSubmissionKeepsTheIdleState();
    void startChecksTheOutputFolderOnce_data();
    void startChecksTheOutputFolderOnce();
    void theOverwriteChoiceDecidesAboutAFileAtTheOutputName_data();
    void theOverwriteChoiceDecidesAboutAFileAtTheOutputName();
    void aStopInsideAHandlerReturns_data();
    void aStopInsideAHandlerReturns();

private:
    app::MainWindow& window() { return f_->window(); }
    jobs::JobTable& table() { return f_->table(); }
    engine::Converter& engine() { return window().converter(); }
    template <typename Widget>
    Widget* option(const char* name)
    {
        return testsupport::namedChild<Widget>(window().optionsDialog(), name);
    }

    std::shared_ptr<testsupport::WorkerStarts> holdWorkers(int heldFrom) { return f_->holdWorkers(heldFrom); }
    void chooseAfterRun(const char* radio) { option<QRadioButton>(radio)->click(); }
    QString outputOf(int row) { return f_->out() + QLatin1Char('/') + table().subItem(row, jobs::siOutputName); }
    QStringList outputFolderEntries() const
    {
        return QDir(f_->out()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // The commands' states, Add to SettingsControls, as "1"/"0".
    QString commandStates()
    {
        QString states;
        for (int c = 0; c < app::kCommandCount; ++c)
            states += window().commands().isEnabled(static_cast<Command>(c)) ? QLatin1Char('1') : QLatin1Char('0');
        return states;
    }
    void recordWrites()
    {
        connect(&table(), &jobs::JobTable::subItemWritten, this, [this](int row, int subItem) {
            writes_.push_back({row, subItem, table().subItem(row, subItem), f_->platform().warningOpen()});
        });
    }
    int firstWriteTo(int row) const
    {
        for (size_t i = 0; i < writes_.size(); ++i)
            if (writes_[i].row == row && writes_[i].subItem <= jobs::siCurrentSize)
                return static_cast<int>(i);
        return -1;
    }
    int endsBefore(int position) const
    {
        int ends = 0;
        for (int i = 0; i < position; ++i)
            ends += writes_[i].subItem == jobs::siProgress && writes_[i].text == QLatin1String("100%");
        return ends;
    }

    std::unique_ptr<JobFlowFixture> f_;
    std::vector<Write> writes_;
};

// The Running, Stopped and Done states of the nine commands (Add, Delete,
// Rename, Clear, Start, Stop, Pause, Resume, settings controls).
static const QString kRunning = QStringLiteral("000001100");
static const QString kReady = QStringLiteral("111110001");
static const QString kStopped = QStringLiteral("000110001");
static const QString kDone = QStringLiteral("000100001");

void ConversionRunTest::init()
{
    writes_.clear();
    f_ = std::make_unique<JobFlowFixture>();
    chooseAfterRun("bsSkinCheckRadioBox5");  // 不进行任何操作, unless a test chooses
}

void ConversionRunTest::fiveRowsThreeAtOnceEndInTurnWithTheirTexts()
{
    f_->addRows({"a.avi", "b.avi", "c.avi", "d.avi", "e.avi"});
    f_->setFilesAtOnce(3);
    chooseAfterRun("bsSkinCheckRadioBox1");  // 自动打开输出文件夹
    recordWrites();

    window().btnStartClick();
    QCOMPARE(commandStates(), kRunning);
    QVERIFY(window().commands().isPauseShown());
    QTRY_VERIFY_WITH_TIMEOUT(f_->batchOver(), kBatchDeadlineMs);

    // Rows 3 and 4 wait for lanes: nothing is written to them before an
    // earlier job has ended, to row 4 not before two have.
    QVERIFY(firstWriteTo(3) >= 0 && endsBefore(firstWriteTo(3)) >= 1);
    QVERIFY(firstWriteTo(4) >= 0 && endsBefore(firstWriteTo(4)) >= 2);
    const QRegularExpression size(QStringLiteral("^\\d+(\\.\\d{1,2})?MB$"));
    for (int row = 0; row < 5; ++row) {
        QCOMPARE(table().subItem(row, jobs::siProgress), QStringLiteral("100%"));
        QVERIFY2(table().subItem(row, jobs::siSpeed).toInt() > 0, qPrintable(table().subItem(row, jobs::siSpeed)));
        QCOMPARE(table().subItem(row, jobs::siCurrentTime), QStringLiteral("00:00:01"));
        QVERIFY2(size.match(table().subItem(row, jobs::siCurrentSize)).hasMatch(),
                 qPrintable(table().subItem(row, jobs::siCurrentSize)));
        const auto probed = testsupport::ffprobe(outputOf(row).toStdString());
        QVERIFY2(probed.has_value(), qPrintable(outputOf(row)));
        QVERIFY(probed->firstOf("video") && probed->firstOf("audio"));
        QVERIFY(std::abs(probed->duration - 1.0) < 0.2);
        QCOMPARE(probed->firstOf("audio")->language, std::string());  // the slot's marker stays in the slot
    }
    // The batch end comes after every job's end, then the action.
    QCOMPARE(commandStates(), kDone);
    QCOMPARE(f_->platform().calls, QStringList{QStringLiteral("openFolder: ") + f_->out()});
}

// The window's batches pay no program start per job: the workers are
// forks of one worker server. A stand-in in "LibAV" beside the executable
// records every start of the worker program.
void ConversionRunTest::twentyJobsStartTheWorkerProgramOnce()
{
    const QString libav = f_->folder("bin") + QStringLiteral("/LibAV");
    QVERIFY(QDir().mkpath(libav));
    const testsupport::WorkerStarts starts(libav.toStdString());
    QStringList names;
    for (int i = 0; i < 20; ++i)
        names << QStringLiteral("job%1.avi").arg(i);
    f_->addRows(names);
    f_->setFilesAtOnce(2);

    window().btnStartClick();
    QTRY_VERIFY_WITH_TIMEOUT(f_->batchOver(), kBatchDeadlineMs);
    for (int row = 0; row < names.size(); ++row)
        QCOMPARE(table().subItem(row, jobs::siProgress), QStringLiteral("100%"));
    QCOMPARE(starts.count("--server"), 1);
    QCOMPARE(starts.count("--worker"), 0);
}

void ConversionRunTest::aFailingTaskShowsOneBoxAndTheOthersGoOn()
{
    f_->addRows({"a.avi", "b.avi", "c.avi"});
    // Row 1 writes into a folder that is not there: the engine refuses its
    // output at submission, and the task ends with that reason.
    table().setSubItem(1, jobs::siOutputName, QStringLiteral("no-such-folder/b.avi"));
    f_->setFilesAtOnce(1);

    window().btnStartClick();
    QTRY_VERIFY_WITH_TIMEOUT(f_->batchOver(), kBatchDeadlineMs);

    QCOMPARE(f_->platform().warnings.size(), size_t(1));
    QCOMPARE(f_->platform().warnings[0].caption, app::kApplicationTitle);
    QVERIFY2(f_->platform().warnings[0].text.contains(QStringLiteral("no-such-folder")),
             qPrintable(f_->platform().warnings[0].text));
    QCOMPARE(table().subItem(0, jobs::siProgress), QStringLiteral("100%"));
    QCOMPARE(table().subItem(1, jobs::siProgress), QString());
    QCOMPARE(table().subItem(2, jobs::siProgress), QStringLiteral("100%"));
    QCOMPARE(commandStates(), kDone);
}

// A source cut in half is converted as far as it goes and kept, and the
// window says plainly that it is not whole: its row, a box naming the
// times and the output, and the notification.
void ConversionRunTest::aCutSourceIsKeptAndCalledIncomplete()
{
    const testsupport::ClipSpec cut{.name = "convert-run-cut.mkv", .seconds = 4, .extraArgs = "-c:v libx264 -c:a aac"};
    f_->addRows({"whole.mkv", "cut.mkv"}, cut);
    testsupport::cutTo((f_->sources() + QStringLiteral("/cut.mkv")).toStdString(), 0.5);
    const int cutRow = table().subItem(0, jobs::siOutputName) == QLatin1String("cut.avi") ? 0 : 1;

    window().btnStartClick();
    QTRY_VERIFY_WITH_TIMEOUT(f_->batchOver(), kBatchDeadlineMs);

    QCOMPARE(table().subItem(1 - cutRow, jobs::siProgress), QStringLiteral("100%"));
    QCOMPARE(table().subItem(cutRow, jobs::siProgress), QStringLiteral("不完整"));
    QCOMPARE(f_->platform().warnings.size(), size_t(1));
    const QString box = f_->platform().warnings[0].text;
    QVERIFY2(box.startsWith(QStringLiteral("“") + f_->sources() + QStringLiteral("/cut.mkv”不完整：源文件只到 00:00:0")),
             qPrintable(box));
    QVERIFY2(box.contains(QStringLiteral("（它标明的长度是 00:00:04")) && box.contains(QStringLiteral("保存为“cut.avi”")),
             qPrintable(box));
    const auto probed = testsupport::ffprobe(outputOf(cutRow).toStdString());
    QVERIFY2(probed.has_value(), qPrintable(outputOf(cutRow)));
    QVERIFY(probed->duration > 1.0);
    QCOMPARE(outputFolderEntries(), (QStringList{QStringLiteral("cut.avi"), QStringLiteral("whole.avi")}));
    QCOMPARE(commandStates(), kDone);
}

// One end at a time: the end of a later task and the batch end, arriving
// while a failed task's box is open, are handled once it has closed. The
// later task is held until the box is open, and the box stays open until
// the batch has ended.
void ConversionRunTest::endsArrivingWhileTheBoxIsOpenWaitForIt()
{
    const auto workers = holdWorkers(1);
    f_->addRows({"a.avi", "b.avi"});
    table().setSubItem(0, jobs::siOutputName, QStringLiteral("no-such-folder/a.avi"));
    f_->setFilesAtOnce(1);
    chooseAfterRun("bsSkinCheckRadioBox1");  // 自动打开输出文件夹
    recordWrites();
    f_->platform().keepWarningOpenUntil = [this, workers] {
        workers->release();
        return !engine().Running();
    };

    window().btnStartClick();
    QTRY_VERIFY_WITH_TIMEOUT(f_->batchOver(), kBatchDeadlineMs);

    QCOMPARE(f_->platform().warnings.size(), size_t(1));
    QCOMPARE(f_->platform().calls.mid(1),
             (QStringList{QStringLiteral("closeWarning"), QStringLiteral("openFolder: ") + f_->out()}));
    const auto lastProgress = std::find_if(writes_.rbegin(), writes_.rend(), [](const Write& write) {
        return write.row == 1 && write.subItem == jobs::siProgress;
    });
    QVERIFY(lastProgress != writes_.rend());
    QCOMPARE(lastProgress->text, QStringLiteral("100%"));
    QVERIFY2(!lastProgress->inWarning, "row 1's end was handled while the box was open");
    QCOMPARE(commandStates(), kDone);
}

void ConversionRunTest::stopEndsRunningAndWaitingTasksInTheStoppedState()
{
    f_->addRows({"a.avi", "b.avi", "c.avi", "d.avi", "e.avi"}, testsupport::twentySecondClip());
    f_->setFilesAtOnce(2);
    chooseAfterRun("bsSkinCheckRadioBox1");

    window().btnStartClick();
    QTRY_VERIFY_WITH_TIMEOUT(!table().subItem(0, jobs::siProgress).isEmpty(), 60000);
    QVERIFY(engine().WorkerProcessId(0) != 0 && engine().WorkerProcessId(1) != 0);
    // Each lane may have started its next task's worker ahead; the fifth
    // task waits with none.
    QCOMPARE(engine().WorkerProcessId(4), 0L);

    window().btnStopClick();  // returns once every task has ended
    QVERIFY(f_->batchOver());
    QCOMPARE(commandStates(), kStopped);
    for (int row = 0; row < 5; ++row) {
        QVERIFY(table().subItem(row, jobs::siProgress) != QLatin1String("100%"));
        QCOMPARE(engine().WorkerProcessId(row), 0L);
    }
    QVERIFY(f_->platform().warnings.empty());
    QCOMPARE(outputFolderEntries(), QStringList());
    // A stopped batch ends with its action too.
    QCOMPARE(f_->platform().openedFolders, QStringList{f_->out()});
}

void ConversionRunTest::stopWhilePausedThenStartAgainShowsPause()
{
    f_->addRows({"a.avi", "b.avi"}, testsupport::twentySecondClip());
    f_->setFilesAtOnce(2);
    chooseAfterRun("bsSkinCheckRadioBox2");  // 自动关闭计算机: not after a stop
    window().btnStartClick();
    QTRY_VERIFY_WITH_TIMEOUT(!table().subItem(1, jobs::siProgress).isEmpty(), 60000);
    window().btnPauseClick();
    QVERIFY(!window().commands().isPauseShown());
    const long pid = engine().WorkerProcessId(0);
    QTRY_COMPARE(processState(pid), 'T');

    window().btnStopClick();
    QVERIFY(f_->batchOver());
    QCOMPARE(commandStates(), kStopped);
    QVERIFY(window().commands().isPauseShown());
    QCOMPARE(outputFolderEntries(), QStringList());
    QCOMPARE(f_->platform().calls, QStringList());

    // The whole list again, with Pause shown and enabled.
    window().btnStartClick();
    QCOMPARE(commandStates(), kRunning);
    QVERIFY(window().commands().isPauseShown());
    window().btnStopClick();
    QCOMPARE(commandStates(), kStopped);
}

void ConversionRunTest::pauseSuspendsTheWorkersAndResumeLetsThemFinish()
{
    f_->addRows({"a.avi"}, testsupport::twentySecondClip());
    window().btnStartClick();
    QTRY_VERIFY_WITH_TIMEOUT(!table().subItem(0, jobs::siProgress).isEmpty(), 60000);

    window().btnPauseClick();
    QCOMPARE(commandStates(), QStringLiteral("000001010"));  // Paused
    const long pid = engine().WorkerProcessId(0);
    QTRY_COMPARE(processState(pid), 'T');
    // The real-time preview box reaches the converter during a batch too.
    option<QCheckBox>("bsSkinCheckRadioBox8")->click();
    QVERIFY(engine().Preview());
    option<QCheckBox>("bsSkinCheckRadioBox8")->click();
    QVERIFY(!engine().Preview());
    const QString shown = table().subItem(0, jobs::siCurrentTime);
    QTest::qWait(1200);
    QCOMPARE(table().subItem(0, jobs::siCurrentTime), shown);

    window().btnResumeClick();
    QCOMPARE(commandStates(), kRunning);
    QVERIFY(window().commands().isPauseShown());
    QTRY_VERIFY_WITH_TIMEOUT(f_->batchOver(), kBatchDeadlineMs);
    QCOMPARE(table().subItem(0, jobs::siProgress), QStringLiteral("100%"));
    QCOMPARE(table().subItem(0, jobs::siCurrentTime), QStringLiteral("00:00:20"));
    const auto probed = testsupport::ffprobe(outputOf(0).toStdString());
    QVERIFY(probed && std::abs(probed->duration - 20.0) < 0.3);
    QCOMPARE(commandStates(), kDone);
}

// While Stop waits, the window goes on: a Pause then neither suspends a
// task the stop waits for nor changes the commands, and a Start is refused
// with a message.
void ConversionRunTest::pauseAndStartDuringAStopNeitherHangNorSuspend()
{
    f_->addRows({"a.avi", "b.avi"}, testsupport::twentySecondClip());
    window().btnStartClick();
    QTRY_VERIFY_WITH_TIMEOUT(!table().subItem(0, jobs::siProgress).isEmpty(), 60000);
    const long pid = engine().WorkerProcessId(0);

    bool actedDuringTheStop = false;
    QString statesDuringTheStop;
    QTimer::singleShot(0, this, [&] {
        actedDuringTheStop = engine().Stopping();
        window().btnPauseClick();
        statesDuringTheStop = commandStates();
        window().btnStartClick();
        QVERIFY(processState(pid) != 'T');
        QVERIFY(!engine().Paused());
    });
    {
        testsupport::Watchdog watchdog(std::chrono::seconds(120), "Stop with a Pause and a Start during it did not return");
        window().btnStopClick();
    }
    QVERIFY(actedDuringTheStop);
    QCOMPARE(statesDuringTheStop, QStringLiteral("000010101"));  // Stopping: Start on, Pause as before
    QCOMPARE(f_->platform().infos.size(), 1);
    QVERIFY(f_->batchOver());
    QCOMPARE(commandStates(), kStopped);
    QCOMPARE(outputFolderEntries(), QStringList());
}

void ConversionRunTest::eachAfterRunChoiceRunsItsAction_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<bool>("soundShipped");
    QTest::addColumn<QString>("call");  // "" for none
    QTest::newRow("open the folder") << "bsSkinCheckRadioBox1" << false << "openFolder: OUT";
    QTest::newRow("power off, after a minute") << "bsSkinCheckRadioBox2" << false << "showNotice: 将在 60 秒后关闭计算机";
    QTest::newRow("sound") << "bsSkinCheckRadioBox4" << true << "playSound: BIN/sounds/ring001.wav";
    QTest::newRow("sound missing") << "bsSkinCheckRadioBox4" << false << "";
    QTest::newRow("nothing") << "bsSkinCheckRadioBox5" << true << "";
}

void ConversionRunTest::eachAfterRunChoiceRunsItsAction()
{
    QFETCH(QString, radio);
    QFETCH(bool, soundShipped);
    QFETCH(QString, call);
    if (soundShipped) {
        QVERIFY(QDir().mkpath(f_->folder("bin") + QStringLiteral("/sounds")));
        QVERIFY(QFile::copy(QString::fromLocal8Bit(std::getenv("QVX_BIN_DIR")) + QStringLiteral("/sounds/ring001.wav"),
                            f_->folder("bin") + QStringLiteral("/sounds/ring001.wav")));
    }
    f_->addRows({"a.avi"});
    chooseAfterRun(radio.toLatin1().constData());
    f_->platform().powerOffAccepted = false;  // a refusal changes nothing and shows nothing

    window().btnStartClick();
    QTRY_VERIFY_WITH_TIMEOUT(f_->batchOver(), kBatchDeadlineMs);
    call.replace(QStringLiteral("OUT"), f_->out()).replace(QStringLiteral("BIN"), f_->folder("bin"));
    QCOMPARE(f_->platform().calls, call.isEmpty() ? QStringList() : QStringList{call});
    QCOMPARE(commandStates(), kDone);
}

void ConversionRunTest::aChoiceChangedAndCancelledDuringTheBatchCounts()
{
    f_->addRows({"a.avi"}, testsupport::eightSecondClip());
    chooseAfterRun("bsSkinCheckRadioBox1");
    window().btnStartClick();

    chooseAfterRun("bsSkinCheckRadioBox2");
    window().optionsDialog().bsSkinButton1Click();  // 取消
    QTRY_VERIFY_WITH_TIMEOUT(f_->batchOver(), kBatchDeadlineMs);
    QCOMPARE(f_->platform().calls, QStringList{QStringLiteral("showNotice: 将在 60 秒后关闭计算机")});
    // Closing the window keeps the computer on.
    window().close();
    QVERIFY(!f_->platform().noticeOpen());
    QCOMPARE(f_->platform().powerOffRequests, 0);
}

void ConversionRunTest::closingDuringABatchEndsItWithoutActionOrMessage()
{
    f_->addRows({"a.avi", "b.avi", "c.avi"}, testsupport::twentySecondClip());
    f_->setFilesAtOnce(2);
    chooseAfterRun("bsSkinCheckRadioBox1");
    window().btnStartClick();
    QTRY_VERIFY_WITH_TIMEOUT(!table().subItem(0, jobs::siProgress).isEmpty(), 60000);
    const long pids[] = {engine().WorkerProcessId(0), engine().WorkerProcessId(1)};
    f_->platform().calls.clear();

    window().close();
    QVERIFY(!engine().Running());
    for (long pid : pids)
        QCOMPARE(processState(pid), char(0));  // gone, not even a zombie
    QCOMPARE(f_->platform().calls, QStringList());
    QCOMPARE(outputFolderEntries(), QStringList());
    QTest::qWait(200);  // nothing arrives later either
    QCOMPARE(f_->platform().calls, QStringList());
}

// Start checks the output folder once for the whole list: a removed one is
// made again; one that cannot be made or is no folder gives one message
// naming it and why, and leaves the batch unstarted and the list as it was.
void ConversionRunTest::startChecksTheOutputFolderOnce_data()
{
    QTest::addColumn<QString>("block");    // a plain file put at this place, "" for none
    QTest::addColumn<QString>("folder");   // the output folder, below the fixture's own
    QTest::addColumn<QString>("message");  // "" when the batch starts
    QTest::newRow("removed") << ""
                             << "out"
                             << "";
    QTest::newRow("a file where it was") << "out"
                                         << "out"
                                         << "输出文件夹“OUT”不是文件夹。";
    QTest::newRow("below a file") << "plain"
                                  << "plain/out"
                                  << "无法创建输出文件夹“OUT”：路径中有一部分不是文件夹。";
}

void ConversionRunTest::startChecksTheOutputFolderOnce()
{
    QFETCH(QString, block);
    QFETCH(QString, folder);
    QFETCH(QString, message);
    f_->addRows({"a.avi", "b.avi", "c.avi"});
    const QString base = f_->folder("home") + QStringLiteral("/outputs");
    const QString out = base + QLatin1Char('/') + folder;
    QVERIFY(QDir().mkpath(out));
    window().setOutputFolder(out);
    QVERIFY(QDir(base).removeRecursively());
    if (!block.isEmpty()) {
        QVERIFY(QDir().mkpath(base));
        QFile plain(base + QLatin1Char('/') + block);
        QVERIFY(plain.open(QIODevice::WriteOnly));
    }
    // Every sub-item of every row.
    const auto listTexts = [this] {
        QStringList texts;
        for (int subItem = 0; subItem < 24; ++subItem)
            texts << table().subItemOfEveryRow(subItem).join(QLatin1Char('|'));
        return texts;
    };
    const QStringList before = listTexts();

    window().btnStartClick();
    if (message.isEmpty()) {
        QVERIFY(QFileInfo(out).isDir());
        QTRY_VERIFY_WITH_TIMEOUT(f_->batchOver(), kBatchDeadlineMs);
        for (int row = 0; row < 3; ++row)
            QCOMPARE(table().subItem(row, jobs::siProgress), QStringLiteral("100%"));
        QCOMPARE(f_->platform().calls, QStringList());
        return;
    }
    QCOMPARE(f_->platform().calls, QStringList{QStringLiteral("showInfo: ") + message.replace("OUT", out)});
    QCOMPARE(window().batchRun().phase(), run::BatchRun::Phase::Idle);
    QCOMPARE(commandStates(), kReady);
    QCOMPARE(listTexts(), before);
}

void ConversionRunTest::aRefusedSourceAtSubmissionKeepsTheIdleState()
{
    f_->addRows({"a.avi", "b.avi", "c.avi"});
    QVERIFY(QFile::remove(table().caption(1)));
    const QString states = commandStates();
    QCOMPARE(states, kReady);

    window().btnStartClick();
    QCOMPARE(f_->platform().infos.size(), 1);
    QVERIFY2(f_->platform().infos[0].contains(table().caption(1)), qPrintable(f_->platform().infos[0]));
    QCOMPARE(commandStates(), states);
    QVERIFY(!engine().Running());
    QCOMPARE(window().batchRun().phase(), run::BatchRun::Phase::Idle);
    QTest::qWait(200);
    QCOMPARE(outputFolderEntries(), QStringList());
}

void ConversionRunTest::theOverwriteChoiceDecidesAboutAFileAtTheOutputName_data()
{
    QTest::addColumn<bool>("overwrite");
    QTest::newRow("直接覆盖输出文件") << true;
    QTest::newRow("自动重命名输出文件") << false;
}

void ConversionRunTest::theOverwriteChoiceDecidesAboutAFileAtTheOutputName()
{
    QFETCH(bool, overwrite);
    option<QRadioButton>(overwrite ? "bsSkinCheckRadioBox3" : "bsSkinCheckRadioBox6")->click();
    f_->addRows({"a.avi"});
    // A file appears at the output name after the job was added.
    const QString named = outputOf(0);
    {
        QFile older(named);
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write("an older file");
    }
    window().btnStartClick();
    QTRY_VERIFY_WITH_TIMEOUT(f_->batchOver(), kBatchDeadlineMs);
    QCOMPARE(table().subItem(0, jobs::siProgress), QStringLiteral("100%"));

    const QStringList entries = outputFolderEntries();
    QCOMPARE(entries.size(), overwrite ? 1 : 2);
    QCOMPARE(testsupport::ffprobe(named.toStdString()).has_value(), overwrite);
    if (!overwrite) {
        QFile older(named);
        QVERIFY(older.open(QIODevice::ReadOnly));
        QCOMPARE(older.readAll(), QByteArray("an older file"));
    }
}

void ConversionRunTest::aStopInsideAHandlerReturns_data()
{
    QTest::addColumn<int>("subItem");
    QTest::addColumn<QString>("text");  // a write of this text to this sub-item stops; "" for any
    QTest::newRow("progress handler") << int(jobs::siCurrentTime) << "";
    QTest::newRow("task end handler") << int(jobs::siProgress) << "100%";
}

// A window handler that stops the batch (a message box that lets the user
// cancel would be one) runs inside the converter's notification. The
// second task is held until then, so the third is still waiting however
// late the handler runs.
void ConversionRunTest::aStopInsideAHandlerReturns()
{
    QFETCH(int, subItem);
    QFETCH(QString, text);
    const auto workers = holdWorkers(2);
    f_->addRows({"a.avi", "b.avi", "c.avi"});
    f_->setFilesAtOnce(1);
    bool stopReturned = false;
    bool asked = false;
    connect(&table(), &jobs::JobTable::subItemWritten, this, [&](int row, int written) {
        if (asked || written != subItem || (!text.isEmpty() && table().subItem(row, written) != text))
            return;
        asked = true;
        workers->release();  // the held task then sees the stop
        testsupport::Watchdog watchdog(std::chrono::seconds(120), "a Stop inside a notification handler did not return");
        window().btnStopClick();
        stopReturned = true;
    });

    window().btnStartClick();
    QTRY_VERIFY_WITH_TIMEOUT(asked, kBatchDeadlineMs);
    QVERIFY(stopReturned);
    QTRY_VERIFY_WITH_TIMEOUT(f_->batchOver(), 10000);
    QCOMPARE(commandStates(), kStopped);
    QCOMPARE(table().subItem(2, jobs::siProgress), QString());  // never started
}

QTEST_MAIN(ConversionRunTest)
#include "ConversionRunTest.moc"
