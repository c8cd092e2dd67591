// Under a locale that writes decimals with a comma (as a German desktop
// does), the texts our workers and our probe write keep their point: the
// worker's progress reaches the window, and the file descriptions read
// "29.97 fps", not "29,97". The sizes the user reads take the comma.

#include "JobFlowFixture.h"

#include "app/QtDispatcher.h"
#include "engine/AVProbe.h"
#include "engine/Converter.h"
#include "engine/convert/WorkerProtocol.h"
#include "jobs/JobTable.h"
#include "run/BatchRun.h"
#include "support/CommaLocale.h"
#include "support/MediaFixture.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QLocale>
#include <QTest>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Each slot runs under the comma locale that main switches to before the application object is
// built.
class CommaLocaleTest : public QObject {
    Q_OBJECT
private slots:
    void theApplicationRunsUnderTheCommaLocale();
    void progressLinesKeepTheirFigures();
    void aWorkersProgressReachesTheOwner();
    void fileDescriptionsWriteAPoint();
    void aBatchShowsItsProgressInTheRows();
};

void CommaLocaleTest::theApplicationRunsUnderTheCommaLocale()
{
    // Shows that the C library's numeric locale really writes a comma, so the later checks would
    // catch any number formatted through it.
    QCOMPARE(std::localeconv()->decimal_point, ",");
    // Qt's system locale must agree, since the window's size texts are expected to be written with
    // it.
    QCOMPARE(QLocale::system().decimalPoint(), QStringLiteral(","));
}

void CommaLocaleTest::progressLinesKeepTheirFigures()
{
    // The fps, quality and bit rate all have fractional parts, so any one of them formatted
    // through the locale would put a comma into the line.
    const engine::TranscodeProgress sent{1234, 87.5, 3.25f, 815.5f, 5'000'000, 30'000'000, 120'000'000};
    const std::string line = engine::protocol::progressLine(sent);
    // A comma anywhere in the line means some figure took the locale's decimal sign.
    QVERIFY2(line.find(',') == std::string::npos, line.c_str());
    // The line is parsed without its last character.
    const auto got = engine::protocol::parseWorkerMessage(line.substr(0, line.size() - 1));
    QVERIFY2(got.has_value(), line.c_str());
    // Exact comparisons hold because 87.5, 3.25 and 815.5 are exact binary fractions, so a
    // lossless round trip gives back the same values.
    QCOMPARE(got->progress.fps, 87.5);
    QCOMPARE(got->progress.quality, 3.25f);
    QCOMPARE(got->progress.bitRate, 815.5f);
    QCOMPARE(got->progress.currentDuration, int64_t{30'000'000});
}

void CommaLocaleTest::aWorkersProgressReachesTheOwner()
{
    const std::string source = testsupport::makeClip(
        {.name = "comma-locale.avi", .seconds = 3, .width = 640, .height = 480, .extraArgs = "-c:v mpeg4"});
    // An empty path means the clip could not be made.
    QVERIFY(!source.empty());
    testsupport::TempDir dir;
    app::QtDispatcher dispatcher;
    engine::Converter converter(dispatcher);
    // The worker binaries are found through QVX_BIN_DIR; on failure the converter's last error
    // message is reported.
    QVERIFY2(converter.LoadAVLib(std::getenv("QVX_BIN_DIR")), converter.LastErrMsg().c_str());
    converter.SetProgressInterval(100);
    engine::TOutputOptions options;
    options.VideoCodec = "mpeg4";
    // The first task added gets index 0, which SetOutputFile then addresses.
    QCOMPARE(converter.AddTask(source, {}), 0);
    QVERIFY2(converter.SetOutputFile(0, dir.file("out.avi"), options), converter.LastErrMsg().c_str());

    int progress = 0;
    int64_t lastDuration = 0;
    bool ended = false;
    converter.OnProgress = [&](const engine::TProgressInfo& info) {
        ++progress;
        lastDuration = info.CurrentDuration;
    };
    // A negative task index marks the end of the whole run, and the OR keeps the flag set once it
    // has been seen.
    converter.OnTerminate = [&](const engine::TTerminateInfo& info) { ended = ended || info.TaskIndex < 0; };
    QVERIFY(converter.Start(1));
    // This waits while events are processed, so the dispatcher can deliver the progress and end
    // callbacks in the meantime.
    QTRY_VERIFY_WITH_TIMEOUT(ended, 120000);
    QVERIFY(progress > 0);
    // A positive duration shows that the worker's figures were parsed into real numbers, not lost
    // to the comma.
    QVERIFY(lastDuration > 0);
}

void CommaLocaleTest::fileDescriptionsWriteAPoint()
{
    // 30000/1001 is 29.97002… fps, which reads "29.97" with a point and "29,97" under the comma
    // locale.
    const std::string source = testsupport::makeClip(
        {.name = "comma-locale-ntsc.mp4", .frameRate = "30000/1001", .extraArgs = ""});
    QVERIFY(!source.empty());

    engine::AVProbe probe;
    QVERIFY2(probe.LoadFile(source, ""), probe.LastErrMsg().c_str());
    QVERIFY2(probe.FileInfoText().find("29.97 fps") != std::string::npos, probe.FileInfoText().c_str());
    // The start time is checked for its point as well.
    QVERIFY2(probe.FileInfoText().find("start: 0.") != std::string::npos, probe.FileInfoText().c_str());
    // The player's file text is written by the same description.
}

void CommaLocaleTest::aBatchShowsItsProgressInTheRows()
{
    testsupport::JobFlowFixture f;
    f.addThroughDialog({f.clip(QStringLiteral("a.avi"))});
    app::MainWindow& window = f.window();
    window.btnStartClick();
    // Once the batch is back to Idle, every end callback has been handled.
    QTRY_VERIFY_WITH_TIMEOUT(window.batchRun().phase() == run::BatchRun::Phase::Idle, 120000);
    // Only the progress handler writes the time.
    QCOMPARE(f.table().subItem(0, jobs::siCurrentTime), QStringLiteral("00:00:01"));

    // A progress report made by hand, so the size and percentage texts are exactly known.
    engine::TProgressInfo progress;
    progress.TaskIndex = 0;
    progress.CurrentSize = 1'572'864;
    progress.CurrentDuration = 30'000'000;
    progress.TotalDuration = 120'000'000;
    window.FFVCLProgress(progress);
    // 1,572,864 bytes is 1.5 × 1,048,576, so the size is 1.5MB, written with the locale's comma.
    QCOMPARE(f.table().subItem(0, jobs::siCurrentSize), QStringLiteral("1,5MB"));
    // 30,000,000 out of 120,000,000 is a quarter, so the row shows 25%.
    QCOMPARE(f.table().subItem(0, jobs::siProgress), QStringLiteral("25%"));
}

int main(int argc, char* argv[])
{
    std::string why;
    // The locale is switched before QApplication exists; if it cannot be switched, the run fails
    // rather than passing under a point locale.
    if (!testsupport::useCommaLocale(why)) {
        std::fprintf(stderr, "Cannot run under a comma locale: %s\n", why.c_str());
        return 1;
    }
    QApplication application(argc, argv);
    CommaLocaleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "CommaLocaleTest.moc"
