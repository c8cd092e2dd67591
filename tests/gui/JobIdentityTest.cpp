// A job stays itself whatever the user does around a batch, with the real
// engine: after a refused Start every row can still be deleted and the list
// started again; a job moved during a batch gets its own progress and end;
// the output column names the file a task wrote; selecting a row while a
// batch runs leaves the settings locked.

#include "JobFlowFixture.h"

#include "app/CommandEvents.h"
#include "app/NameEditor.h"
#include "app/JobListPanel.h"
#include "app/PresetComboBox.h"
#include "app/PresetsPanel.h"
#include "app/ProfileSelectors.h"
#include "app/SelectorComboBox.h"
#include "engine/Converter.h"
#include "jobs/JobTable.h"
#include "run/BatchRun.h"
#include "settings/OptionsDialog.h"
#include "support/Ffprobe.h"
#include "support/MediaFixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTest>

#include <memory>

using testsupport::JobFlowFixture;

namespace {

constexpr int kBatchDeadlineMs = 240000;

}  // namespace

class JobIdentityTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { f_.reset(); }

    void afterARefusedStartEveryRowCanBeDeletedAndTheRestStarted_data();
    void afterARefusedStartEveryRowCanBeDeletedAndTheRestStarted();
    void progressAndEndFollowAJobMovedDuringTheBatch_data();
    void progressAndEndFollowAJobMovedDuringTheBatch();
    void aTakenOutputNameShowsTheNameWritten();
    void selectingARowDuringABatchKeepsThePresetListsLocked();

private:
    app::MainWindow& window() { return f_->window(); }
    jobs::JobTable& table() { return f_->table(); }
    // Rows a.avi (eight seconds when `longFirst`) and b.avi (one second), in this order.
    void addTwoRows(bool longFirst)
    {
        const QString a = f_->clip(QStringLiteral("a.avi"),
                                   longFirst ? testsupport::eightSecondClip() : testsupport::oneSecondClip());
        f_->addThroughDialog({f_->clip(QStringLiteral("b.avi")), a});
        QCOMPARE(table().rowCount(), 2);
    }
    int rowOfSource(const QString& name)
    {
        for (int row = 0; row < table().rowCount(); ++row)
            if (table().caption(row).endsWith(QLatin1Char('/') + name))
                return row;
        return -1;
    }
    // A handler as the window runs it: what escapes goes to the error display.
    void run(void (app::MainWindow::*handler)())
    {
        window().runHandler([&] { (window().*handler)(); });
    }

    std::unique_ptr<JobFlowFixture> f_;
};

void JobIdentityTest::init()
{
    f_ = std::make_unique<JobFlowFixture>();
    window().optionsDialog().findChild<QRadioButton*>(QStringLiteral("bsSkinCheckRadioBox5"))->click();  // 不进行任何操作
}

void JobIdentityTest::afterARefusedStartEveryRowCanBeDeletedAndTheRestStarted_data()
{
    QTest::addColumn<int>("missing");  // the row whose source is gone
    QTest::addColumn<int>("deleted");
    for (int missing : {0, 1})
        for (int deleted : {0, 1})
            QTest::addRow("source of row %d gone, row %d deleted", missing, deleted) << missing << deleted;
}

void JobIdentityTest::afterARefusedStartEveryRowCanBeDeletedAndTheRestStarted()
{
    QFETCH(int, missing);
    QFETCH(int, deleted);
    addTwoRows(false);
    const QString gone = table().caption(missing);
    const QString kept = table().caption(1 - deleted);
    QVERIFY(QFile::remove(gone));

    run(&app::MainWindow::btnStartClick);
    QCOMPARE(f_->platform().infos.size(), 1);
    QVERIFY(f_->platform().infos[0].contains(gone));
    QVERIFY(!window().converter().Running());

    table().selectRow(deleted);
    run(&app::MainWindow::btnRemoveClick);
    QVERIFY2(f_->platform().errors.isEmpty(), qPrintable(f_->platform().errors.join(QLatin1Char('\n'))));
    QCOMPARE(table().captions(), QStringList{kept});

    if (kept == gone) {
        // Refused again; then the last row goes as well.
        run(&app::MainWindow::btnStartClick);
        QCOMPARE(f_->platform().infos.size(), 2);
        table().selectRow(0);
        run(&app::MainWindow::btnRemoveClick);
        QCOMPARE(f_->platform().errors, QStringList());
        QCOMPARE(table().rowCount(), 0);
        return;
    }
    run(&app::MainWindow::btnStartClick);
    QCOMPARE(f_->platform().infos.size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(f_->batchOver(), kBatchDeadlineMs);
    QCOMPARE(table().subItem(0, jobs::siProgress), QStringLiteral("100%"));
    QCOMPARE(f_->platform().warnings.size(), size_t(0));
}

void JobIdentityTest::progressAndEndFollowAJobMovedDuringTheBatch_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("step");
    QTest::newRow("the running job moved down") << 0 << +1;
    QTest::newRow("the waiting job moved up") << 1 << -1;
}

void JobIdentityTest::progressAndEndFollowAJobMovedDuringTheBatch()
{
    QFETCH(int, selected);
    QFETCH(int, step);
    // The first task is held before it reads its task, so the move comes
    // while it runs however fast or slow the machine is; everything it
    // reports comes after the move.
    const auto workers = f_->holdWorkers(1);
    addTwoRows(true);
    f_->setFilesAtOnce(1);
    run(&app::MainWindow::btnStartClick);
    QVERIFY(window().converter().Running());

    table().selectRow(selected);
    run(step < 0 ? &app::MainWindow::bsSkinButton3Click : &app::MainWindow::bsSkinButton4Click);
    QCOMPARE(rowOfSource(QStringLiteral("a.avi")), 1);
    workers->release();
    QTRY_VERIFY_WITH_TIMEOUT(f_->batchOver(), kBatchDeadlineMs);

    const int a = rowOfSource(QStringLiteral("a.avi"));
    const int b = rowOfSource(QStringLiteral("b.avi"));
    QCOMPARE(table().subItem(a, jobs::siProgress), QStringLiteral("100%"));
    QCOMPARE(table().subItem(a, jobs::siCurrentTime), QStringLiteral("00:00:08"));
    QCOMPARE(table().subItem(b, jobs::siProgress), QStringLiteral("100%"));
    QCOMPARE(table().subItem(b, jobs::siCurrentTime), QStringLiteral("00:00:01"));
    QCOMPARE(table().subItem(a, jobs::siOutputName), QStringLiteral("a.avi"));
    const auto probed = testsupport::ffprobe((f_->out() + QStringLiteral("/a.avi")).toStdString());
    QVERIFY(probed && std::abs(probed->duration - 8.0) < 0.3);

    // A report of a task the batch did not have reaches no row.
    const QStringList before = table().cells(0) + table().cells(1);
    for (int task : {-1, 2}) {
        engine::TProgressInfo progress;
        progress.TaskIndex = task;
        progress.CurrentDuration = 1'000'000;
        progress.TotalDuration = 4'000'000;
        window().runHandler([&] { window().FFVCLProgress(progress); });
    }
    QCOMPARE(f_->platform().errors, QStringList());
    QCOMPARE(table().cells(0) + table().cells(1), before);
}

// The name typed is taken by files already there; the engine writes the
// next free numbered name, and the row says so.
void JobIdentityTest::aTakenOutputNameShowsTheNameWritten()
{
    for (const char* taken : {"long.avi", "long_1.avi"}) {
        QFile file(f_->out() + QLatin1Char('/') + QLatin1String(taken));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("an older file");
    }
    f_->addThroughDialog({f_->clip(QStringLiteral("a.avi"))});
    table().selectRow(0);
    run(&app::MainWindow::bsSkinButton21Click);
    window().jobListPanel().nameEditor()->setText(QStringLiteral("long"));
    run(&app::MainWindow::edtExit);
    QCOMPARE(table().subItem(0, jobs::siOutputName), QStringLiteral("long.avi"));

    run(&app::MainWindow::btnStartClick);
    QTRY_VERIFY_WITH_TIMEOUT(f_->batchOver(), kBatchDeadlineMs);
    QCOMPARE(table().subItem(0, jobs::siProgress), QStringLiteral("100%"));
    QCOMPARE(table().subItem(0, jobs::siOutputName), QStringLiteral("long_2.avi"));
    QVERIFY(testsupport::ffprobe((f_->out() + QStringLiteral("/long_2.avi")).toStdString()).has_value());
    QFile older(f_->out() + QStringLiteral("/long.avi"));
    QVERIFY(older.open(QIODevice::ReadOnly));
    QCOMPARE(older.readAll(), QByteArray("an older file"));
}

void JobIdentityTest::selectingARowDuringABatchKeepsThePresetListsLocked()
{
    addTwoRows(true);
    f_->setFilesAtOnce(1);
    app::PresetsPanel& presets = window().presetsPanel();
    app::ProfileSelectors& selectors = window().profileSelectors();
    auto enabledLists = [&] {
        QString states;
        for (profiles::PresetList list : profiles::kFillOrder)
            states += presets.list(list)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return states;
    };
    run(&app::MainWindow::btnStartClick);
    QVERIFY(window().converter().Running());

    table().selectRow(0);
    table().selectRow(1);
    QCOMPARE(enabledLists(), QStringLiteral("000000"));
    QVERIFY(!selectors.categorySelector()->isEnabled() && !selectors.profileSelector()->isEnabled());

    QTRY_VERIFY_WITH_TIMEOUT(f_->batchOver(), kBatchDeadlineMs);
    QCOMPARE(enabledLists(), QStringLiteral("111111"));
    // A profile without video disables the video lists again.
    selectors.setCategoryIndex(5);  // 经典音频
    QCOMPARE(enabledLists(), QStringLiteral("000110"));
}

QTEST_MAIN(JobIdentityTest)
#include "JobIdentityTest.moc"
