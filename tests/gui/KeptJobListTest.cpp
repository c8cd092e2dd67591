// The job list outlives its window: a window killed outright mid-batch is
// started again and offers its jobs back once; put back, they convert each
// source once and leave the finished output alone. Two windows keep lists
// of their own; a list given up is never offered again; sources gone are
// named and left out; files named at start join after the restored jobs.

#include "JobFlowFixture.h"

#include "app/PresetComboBox.h"
#include "app/PresetsPanel.h"
#include "engine/Converter.h"
#include "jobs/JobListKeeper.h"
#include "jobs/JobTable.h"
#include "jobs/SavedJobList.h"
#include "run/BatchRun.h"
#include "support/BuiltPrograms.h"
#include "support/Ffprobe.h"
#include "support/TextFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <filesystem>
#include <sys/stat.h>

using testsupport::JobFlowFixture;

namespace {

constexpr int kBatchDeadlineMs = 240000;
const QString kRestore = QStringLiteral("恢复");
const QString kGiveUp = QStringLiteral("放弃");

QString question(int jobs)
{
    return QStringLiteral("上次还有 %1 个文件没有转换完，是否恢复？").arg(jobs);
}

struct FileIdentity {
    ino_t inode = 0;
    timespec modified{};
    bool operator==(const FileIdentity& other) const
    {
        return inode == other.inode && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

FileIdentity identityOf(const QString& path)
{
    struct stat facts {};
    if (::stat(path.toLocal8Bit().constData(), &facts) != 0)
        return {};
    return {facts.st_ino, facts.st_mtim};
}

}  // namespace

class KeptJobListTest : public QObject {
    Q_OBJECT
private slots:
    void init() { f_ = std::make_unique<JobFlowFixture>(JobFlowFixture::JobList::Kept); }
    void cleanup() { f_.reset(); }

    void aWindowKilledMidBatchOffersItsJobsBack();
    void eachWindowKeepsItsOwnListAndOneQuestionOffersThemAll();
    void aListGivenUpIsNeverOfferedAgain();

private:
    app::MainWindow& window() { return f_->window(); }
    jobs::JobTable& table() { return f_->table(); }
    testsupport::RecordingPlatform& platform() { return f_->platform(); }
    bool batchOver() { return window().batchRun().phase() == run::BatchRun::Phase::Idle && !window().converter().Running(); }
    QString listFolder() const { return f_->folder("state") + QStringLiteral("/QuorvinXvid"); }
    // Whether a kept list records `source` as finished.
    bool recordedFinished(const QString& source) const;
    QStringList outputs() const { return QDir(f_->out()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }
    // The window starts as the program does, with `files` named on its command line.
    void startUp(const QStringList& files = {})
    {
        window().addSourcesAtStartUp(files);
        QTest::qWait(50);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<JobFlowFixture> f_;
};

bool KeptJobListTest::recordedFinished(const QString& source) const
{
    for (const QString& name : QDir(listFolder()).entryList({QStringLiteral("*.jobs")}, QDir::Files)) {
        std::string reason;
        const auto jobs = jobs::savedListOf(testsupport::readAll((listFolder() + QLatin1Char('/') + name).toStdString()),
                                            reason);
        for (const jobs::SavedJob& job : jobs.value_or(std::vector<jobs::SavedJob>()))
            if (job.source == source.toStdString() && job.state == jobs::SavedState::Finished)
                return true;
    }
    return false;
}

void KeptJobListTest::aWindowKilledMidBatchOffersItsJobsBack()
{
    // The first task converts; the others wait in their workers until the
    // window has been killed.
    auto workers = f_->holdWorkers(2);
    const QStringList sources = {f_->clip(QStringLiteral("a.avi")), f_->clip(QStringLiteral("b.avi")),
                                 f_->clip(QStringLiteral("c.avi"))};
    QProcess first;
    first.setProgram(QString::fromStdString(testsupport::builtProgram("qvx_kept_window")));
    first.setArguments(QStringList{f_->folder("state"), f_->folder("bin"), f_->out()} + sources);
    first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    first.start();
    QVERIFY2(first.waitForStarted(), qPrintable(first.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(recordedFinished(sources[0]), kBatchDeadlineMs);
    first.kill();
    QVERIFY(first.waitForFinished(30000));
    workers->release();
    // The killed window's workers end when they find it gone, and take the
    // names they claimed with them.
    QTRY_COMPARE_WITH_TIMEOUT(outputs(), QStringList{QStringLiteral("a.avi")}, kBatchDeadlineMs);
    const QString finished = f_->out() + QStringLiteral("/a.avi");
    const FileIdentity finishedBefore = identityOf(finished);
    QVERIFY(finishedBefore.inode != 0);

    f_->restartWindow();
    startUp();
    QCOMPARE(platform().questions.size(), size_t{1});
    QCOMPARE(platform().questions[0].text, question(2));
    QCOMPARE(platform().questions[0].choices, (QStringList{kRestore, kGiveUp}));
    QCOMPARE(table().captions(), sources.mid(1));
    QCOMPARE(table().subItemOfEveryRow(jobs::siOutputName), (QStringList{QStringLiteral("b.avi"), QStringLiteral("c.avi")}));
    QCOMPARE(table().subItemOfEveryRow(jobs::siProgress), (QStringList{QString(), QString()}));

    window().btnStartClick();
    QTRY_VERIFY_WITH_TIMEOUT(batchOver(), kBatchDeadlineMs);
    QCOMPARE(platform().warnings.size(), size_t{0});
    QCOMPARE(outputs(), (QStringList{QStringLiteral("a.avi"), QStringLiteral("b.avi"), QStringLiteral("c.avi")}));
    QVERIFY(identityOf(finished) == finishedBefore);
    for (const QString& name : {QStringLiteral("b.avi"), QStringLiteral("c.avi")}) {
        const auto probed = testsupport::ffprobe((f_->out() + QLatin1Char('/') + name).toStdString());
        QVERIFY2(probed && probed->duration > 0.8, qPrintable(name));
    }

    // Converted: nothing is offered any more.
    f_->restartWindow();
    startUp();
    QCOMPARE(platform().questions.size(), size_t{1});
    QCOMPARE(table().rowCount(), 0);
}

void KeptJobListTest::eachWindowKeepsItsOwnListAndOneQuestionOffersThemAll()
{
    const QString a = f_->clip(QStringLiteral("a.avi"));
    const QString b = f_->clip(QStringLiteral("b.avi"));
    const QString c = f_->clip(QStringLiteral("c.avi"));
    const QString gone = f_->clip(QStringLiteral("gone.avi"));
    f_->addThroughDialog({gone, a});
    const QStringList aCells = table().cells(static_cast<int>(table().captions().indexOf(a)));
    {
        auto second = f_->anotherWindow();
        platform().queueAnswer({b});
        second->Button8Click();
        // The second window's job has a choice of its own.
        second->jobTable().selectRow(0);
        second->presetsPanel().list(profiles::PresetList::FrameSize)->chooseEntry(11);
        const QStringList bCells = second->jobTable().cells(0);
        QCOMPARE(bCells.at(1 + jobs::siFrameSize), QStringLiteral("640*480"));

        // While both run, neither is offered the other's list.
        auto third = f_->anotherWindow();
        third->addSourcesAtStartUp({});
        QTest::qWait(50);
        QCOMPARE(platform().questions.size(), size_t{0});
        third.reset();

        // Both windows end; the next one offers both lists at once, with a
        // file named on its command line after them.
        second.reset();
        QVERIFY(QFile::remove(gone));
        f_->restartWindow();
        startUp({c});
        QCOMPARE(platform().questions.size(), size_t{1});
        QCOMPARE(platform().questions[0].text, question(3));
        QCOMPARE(platform().infos.size(), qsizetype{1});
        QVERIFY2(platform().infos[0].contains(gone), qPrintable(platform().infos[0]));
        QCOMPARE(table().captions(), (QStringList{a, b, c}));
        for (int subItem : {jobs::siDuration, jobs::siSourceSize, jobs::siOutputName, jobs::siProfileRow, jobs::siPreset,
                            jobs::siFrameSize, jobs::siVideoBitrate, jobs::siNormType}) {
            QCOMPARE(table().subItem(0, subItem), aCells.at(1 + subItem));
            QCOMPARE(table().subItem(1, subItem), bCells.at(1 + subItem));
        }
    }
}

void KeptJobListTest::aListGivenUpIsNeverOfferedAgain()
{
    f_->addThroughDialog({f_->clip(QStringLiteral("a.avi"))});
    f_->restartWindow();
    platform().queueChoice(1);
    startUp();
    QCOMPARE(platform().questions.size(), size_t{1});
    QCOMPARE(table().rowCount(), 0);

    f_->restartWindow();
    startUp();
    QCOMPARE(platform().questions.size(), size_t{1});
    QCOMPARE(table().rowCount(), 0);
    QCOMPARE(QDir(listFolder()).entryList({QStringLiteral("*.discarded")}).size(), qsizetype{1});
}

QTEST_MAIN(KeptJobListTest)
#include "KeptJobListTest.moc"
