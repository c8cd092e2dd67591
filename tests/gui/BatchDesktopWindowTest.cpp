// The window's batch on the desktop, with the real engine and the
// recording platform's session: the title and the running rows' time left
// during a batch, the sleep lock through pause, resume and stop, one
// notification for a batch that ended by itself, none after a stop or a
// close, and the dock entry hidden at the end.

#include "JobFlowFixture.h"

#include "app/ProductInfo.h"
#include "engine/Converter.h"
#include "jobs/JobListView.h"
#include "jobs/JobTable.h"
#include "run/BatchRun.h"
#include "settings/OptionsDialog.h"
#include "support/MediaFixture.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include <memory>

using testsupport::JobFlowFixture;

namespace {

constexpr int kBatchDeadlineMs = 240000;

testsupport::ClipSpec clipOf(double seconds)
{
    return {.name = "desktop-" + std::to_string(static_cast<int>(seconds)) + ".avi",
            .seconds = seconds,
            .width = 640,
            .height = 480,
            .extraArgs = "-c:v mpeg4 -q:v 5 -c:a mp3"};
}

}  // namespace

class BatchDesktopWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { f_.reset(); }

    void theTitleAndTheRowsShowTimeLeftAndTheEndNotifiesOnce();
    void aRunningJobMovedDownKeepsItsTimeLeftAndTheOthersShowNone();
    void pauseResumeAndStopMoveTheLockAndAStopOrACloseNotifiesNothing();

private:
    app::MainWindow& window() { return f_->window(); }
    jobs::JobTable& table() { return f_->table(); }
    testsupport::RecordingDesktopSession& session() { return f_->platform().session; }
    std::unique_ptr<JobFlowFixture> f_;
};

void BatchDesktopWindowTest::init()
{
    f_ = std::make_unique<JobFlowFixture>();
    // 不进行任何操作 after the batch.
    window().optionsDialog().findChild<QRadioButton*>(QStringLiteral("bsSkinCheckRadioBox5"))->click();
}

void BatchDesktopWindowTest::theTitleAndTheRowsShowTimeLeftAndTheEndNotifiesOnce()
{
    f_->addRows({"a.avi", "b.avi"}, clipOf(6));
    f_->setFilesAtOnce(1);
    QStringList titles;
    QStringList tips;
    connect(&table(), &jobs::JobTable::subItemWritten, this, [&](int row, int subItem) {
        if (subItem != jobs::siProgress || table().subItem(row, subItem) == QLatin1String("100%"))
            return;
        titles << window().windowTitle();
        tips << table().view()->item(row, jobs::siProgress + 1)->toolTip();
    });

    window().btnStartClick();
    QVERIFY(session().sleepHeld);
    QTRY_VERIFY_WITH_TIMEOUT(f_->batchOver(), kBatchDeadlineMs);

    QVERIFY(!titles.isEmpty());
    const QRegularExpression title(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(app::kApplicationTitle) + QStringLiteral(" - \\d+% 剩余 (N/A|\\d\\d:\\d\\d:\\d\\d)")));
    for (const QString& seen : titles)
        QVERIFY2(title.match(seen).hasMatch(), qPrintable(seen));
    for (const QString& tip : tips)
        QVERIFY2(tip.startsWith(QStringLiteral("剩余 ")), qPrintable(tip));
    QCOMPARE(window().windowTitle(), app::kApplicationTitle);
    QCOMPARE(table().view()->item(0, jobs::siProgress + 1)->toolTip(), QString());

    QCOMPARE(session().callsOf({"inhibitSleep", "allowSleep"}),
             (QStringList{QStringLiteral("inhibitSleep: 正在转换一批文件（共 2 个），转换完成前请勿睡眠"), "allowSleep"}));
    QCOMPARE(session().notifications.size(), size_t(1));
    QCOMPARE(session().notifications[0].summary, QStringLiteral("转换完成：2 个文件已转换"));
    QCOMPARE(session().notifications[0].folder, f_->out());
    QVERIFY(session().launcherStates.size() >= 2);
    QCOMPARE(session().launcherStates.back(), (platform::LauncherState{1.0, false, false}));
}

// The time left is the running job's tool tip wherever the job has moved:
// after the running row has gone down, its new row shows its time left,
// the waiting job's row none, and once it has finished its row none while
// the next job runs.
void BatchDesktopWindowTest::aRunningJobMovedDownKeepsItsTimeLeftAndTheOthersShowNone()
{
    const auto workers = f_->holdWorkers(1);  // the move comes before any report
    f_->addRows({"a.avi", "b.avi"}, clipOf(20));
    f_->setFilesAtOnce(1);
    auto tipOf = [&](const QString& name) {
        for (int row = 0; row < table().rowCount(); ++row)
            if (table().caption(row).endsWith(QLatin1Char('/') + name))
                return table().view()->item(row, jobs::siProgress + 1)->toolTip();
        return QStringLiteral("(no row)");
    };
    QMap<QString, QStringList> seen;  // per running job: "its tip | the other's tip"
    connect(&table(), &jobs::JobTable::subItemWritten, this, [&](int row, int subItem) {
        if (subItem != jobs::siProgress || table().subItem(row, subItem) == QLatin1String("100%"))
            return;
        const QString running = QFileInfo(table().caption(row)).fileName();
        const QString other = running == QLatin1String("a.avi") ? QStringLiteral("b.avi") : QStringLiteral("a.avi");
        seen[running] << tipOf(running) + QStringLiteral(" | ") + tipOf(other);
    });

    window().btnStartClick();
    table().selectRow(0);
    window().bsSkinButton4Click();
    QCOMPARE(table().caption(1), f_->sources() + QStringLiteral("/a.avi"));
    workers->release();
    QTRY_VERIFY_WITH_TIMEOUT(f_->batchOver(), kBatchDeadlineMs);

    QVERIFY2(!seen["a.avi"].isEmpty() && !seen["b.avi"].isEmpty(), qPrintable(QStringList(seen.keys()).join(' ')));
    const QRegularExpression expected(QStringLiteral("^剩余 (N/A|\\d\\d:\\d\\d:\\d\\d) \\| $"));
    QStringList wrong;
    for (const QString& name : seen.keys()) {
        for (const QString& tips : seen[name])
            if (!expected.match(tips).hasMatch())
                wrong << name + QStringLiteral(" running: ") + tips;
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

void BatchDesktopWindowTest::pauseResumeAndStopMoveTheLockAndAStopOrACloseNotifiesNothing()
{
    f_->addRows({"a.avi", "b.avi"}, clipOf(20));
    f_->setFilesAtOnce(1);
    window().btnStartClick();
    QTRY_VERIFY_WITH_TIMEOUT(!table().subItem(0, jobs::siProgress).isEmpty(), 60000);
    window().btnPauseClick();
    QVERIFY(!session().sleepHeld);
    window().btnResumeClick();
    QVERIFY(session().sleepHeld);
    window().btnStopClick();
    QVERIFY(!session().sleepHeld);
    QTRY_VERIFY_WITH_TIMEOUT(f_->batchOver(), kBatchDeadlineMs);
    QCOMPARE(session().callsOf({"inhibitSleep", "allowSleep"}).size(), 4);
    QVERIFY(session().notifications.empty());
    QCOMPARE(window().windowTitle(), app::kApplicationTitle);

    // Closing the window during a batch: no word, no lock, no bar.
    window().btnStartClick();
    QVERIFY(session().sleepHeld);
    window().close();
    QVERIFY(!session().sleepHeld);
    QVERIFY(session().notifications.empty());
    QCOMPARE(session().launcherStates.back().progressVisible, false);
}

QTEST_MAIN(BatchDesktopWindowTest)
#include "BatchDesktopWindowTest.moc"
