// The engine's failures reach the user in Chinese, naming the file, with
// the real engine and workers: a source that ends early, an output folder
// that is not there, a source gone before Start. The English sentence a box
// held before is the engine's; only the file's name may stay Latin.

#include "JobFlowFixture.h"

#include "app/MainWindow.h"
#include "engine/Converter.h"
#include "jobs/JobColumns.h"
#include "jobs/JobTable.h"
#include "run/BatchRun.h"
#include "support/MediaFixture.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <filesystem>

using testsupport::JobFlowFixture;

namespace {

constexpr int kBatchDeadlineMs = 240000;

// What is left of a message without the file it names: Chinese, with the
// times and punctuation, and no English word.
bool chineseBesides(QString text, const QString& file)
{
    text.remove(file);
    return !text.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,}")));
}

}  // namespace

class ChineseMessagesTest : public QObject {
    Q_OBJECT
private slots:
    void init() { f_ = std::make_unique<JobFlowFixture>(); }
    void cleanup() { f_.reset(); }

    void failedTasksEndInChineseNamingTheirFiles();
    void aSourceGoneBeforeStartIsNamedInChinese();

private:
    jobs::JobTable& table() { return f_->table(); }

    std::unique_ptr<JobFlowFixture> f_;
};

void ChineseMessagesTest::failedTasksEndInChineseNamingTheirFiles()
{
    // A Matroska copy of a twelve-second clip cut to half its size: its
    // header still promises twelve seconds.
    const std::string clip = testsupport::makeClip(
        {.name = "chinese-messages-12s.mkv", .seconds = 12, .extraArgs = "-c:v mpeg4 -c:a mp3"});
    const QString truncated = f_->sources() + QStringLiteral("/截断 clip.mkv");
    QVERIFY(QFile::copy(QString::fromStdString(clip), truncated));
    std::filesystem::resize_file(truncated.toStdString(), std::filesystem::file_size(clip) / 2);
    const QString whole = f_->clip(QStringLiteral("whole.avi"));
    f_->addThroughDialog({whole, truncated});
    QCOMPARE(table().rowCount(), 2);
    const int cut = table().caption(0) == truncated ? 0 : 1;
    const int other = 1 - cut;
    table().setSubItem(other, jobs::siOutputName, QStringLiteral("no-such-folder/whole.avi"));

    f_->window().btnStartClick();
    QTRY_VERIFY_WITH_TIMEOUT(f_->batchOver(), kBatchDeadlineMs);

    const auto& warnings = f_->platform().warnings;
    QCOMPARE(warnings.size(), size_t(2));
    const QString missingFolder = f_->out() + QStringLiteral("/no-such-folder");
    for (const auto& warning : warnings) {
        const bool aboutTheCut = warning.text.contains(truncated);
        const QString named = aboutTheCut ? truncated : missingFolder;
        QVERIFY2(warning.text.contains(named), qPrintable(warning.text));
        // The cut source's box also names the output it kept.
        const QString besidesOutput = QString(warning.text).remove(QStringLiteral("截断 clip.avi"));
        QVERIFY2(chineseBesides(besidesOutput, named), qPrintable(warning.text));
        if (aboutTheCut)
            QVERIFY2(warning.text.contains(QRegularExpression(QStringLiteral("\\d\\d:\\d\\d:\\d\\d\\.\\d\\d"))) &&
                         warning.text.contains(QStringLiteral("不完整：")),
                     qPrintable(warning.text));
        else
            QVERIFY2(warning.text.contains(QStringLiteral("不存在")), qPrintable(warning.text));
    }
    // The log keeps the engine's own words.
    QVERIFY2(f_->logLines().join('\n').contains(QStringLiteral("truncated or damaged")),
             qPrintable(f_->logLines().join('\n')));
}

void ChineseMessagesTest::aSourceGoneBeforeStartIsNamedInChinese()
{
    f_->addThroughDialog({f_->clip(QStringLiteral("gone.avi"))});
    const QString gone = table().caption(0);
    QVERIFY(QFile::remove(gone));

    f_->window().btnStartClick();
    QCOMPARE(f_->platform().infos.size(), 1);
    const QString text = f_->platform().infos[0];
    QVERIFY2(text.contains(gone) && text.contains(QStringLiteral("文件不存在")), qPrintable(text));
    QVERIFY2(chineseBesides(text, gone), qPrintable(text));
}

QTEST_MAIN(ChineseMessagesTest)
#include "ChineseMessagesTest.moc"
