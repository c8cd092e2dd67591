// Submission with the real converter: one task per row in row order, a
// refused source or a broken settings column ends it at that row, a
// refused output does not.

#include "run/Submission.h"

#include "engine/QueueDispatcher.h"
#include "engine/Converter.h"
#include "jobs/JobTable.h"
#include "support/MediaFixture.h"
#include "support/RecordingPlatform.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <filesystem>

namespace {

QApplication& application()
{
    // The QApplication is created on the first call and never deleted, so every test in this
    // binary shares one. argc and argv are static because Qt requires them to stay valid for the
    // application's lifetime.
    static int argc = 1;
    static char name[] = "run_submission_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

class SubmissionTest : public ::testing::Test {
protected:
    // Members initialise in declaration order, so app exists before parent, and table is built
    // after the platform and parent widget it is given.
    SubmissionTest() : table(platform, &parent) {}

    // A row as the add path writes it for an AVI profile.
    void addRow(const std::string& source, const QString& outputName, QStringList overrides = {})
    {
        QStringList items(jobs::kSubItemCount);
        items[jobs::siOutputName] = outputName;
        items[jobs::siVideoCodec] = QStringLiteral("mpeg4");
        items[jobs::siAudioCodec] = QStringLiteral("libmp3lame");
        items[jobs::siVideoBitrate] = QStringLiteral("816000");
        items[jobs::siAudioBitrate] = QStringLiteral("128000");
        items[jobs::siDisableVideo] = QStringLiteral("False");
        // Overrides come as pairs of a sub-item number and its text; a trailing unpaired entry is
        // skipped by the i + 1 bound.
        for (int i = 0; i + 1 < overrides.size(); i += 2)
            items[overrides[i].toInt()] = overrides[i + 1];
        engine::TOutputOptions output;
        output.AudioLanguage = "Full";
        // The task link is the row count before appending, that is, the row's own index at adding
        // time.
        table.append(QString::fromStdString(source), items, {}, output, {.task = jobs::TaskLink{table.rowCount()}});
    }

    // Source file of the converter's task at that index, used to match tasks to rows.
    std::string taskSource(int task) const { return converter.TaskSourceFile(task); }

    QApplication& app = application();  // before any widget
    testsupport::TempDir dir;
    testsupport::RecordingPlatform platform;
    QWidget parent;
    jobs::JobTable table;
    engine::QueueDispatcher dispatcher;
    engine::Converter converter{dispatcher};
    std::string clipA = testsupport::makeClip({.name = "submit-a.avi", .extraArgs = "-c:v mpeg4"});
    std::string clipB = testsupport::makeClip({.name = "submit-b.avi", .extraArgs = "-c:v mpeg4"});
};

TEST_F(SubmissionTest, EveryRowBecomesTheTaskOfItsPositionAndItsSlotTakesTheRow)
{
    addRow(clipA, QStringLiteral("a.avi"));
    addRow(clipB, QStringLiteral("b.avi"), {QString::number(jobs::siVideoCodec), QStringLiteral("libx264")});
    addRow(clipA, QStringLiteral("a2.avi"));
    // A previous submission's tasks go first.
    ASSERT_GE(converter.AddTask(clipB, {}), 0);

    const auto failure = run::submitJobs(converter, table, QString::fromStdString(dir.path().string())).failure;
    ASSERT_FALSE(failure) << failure->message().toStdString();
    ASSERT_EQ(converter.TaskCount(), 3);
    EXPECT_EQ(taskSource(0), clipA);
    EXPECT_EQ(taskSource(1), clipB);
    EXPECT_EQ(taskSource(2), clipA);
    EXPECT_EQ(table.inputSlot(1).FileName, clipB);
    // The second row's libx264 codec column reached its slot as the default preset.
    EXPECT_EQ(table.outputSlot(1).VideoPreset, "libx264-default");
    // The slot keeps its marker; the engine gets the record without it.
    EXPECT_EQ(table.outputSlot(1).AudioLanguage, "Full");
    EXPECT_EQ(table.optionSlots().forEngine(1).AudioLanguage, "");
}

TEST_F(SubmissionTest, ARefusedSourceEndsTheSubmissionAtItsRow)
{
    const std::string gone = dir.file("gone.avi");
    std::filesystem::copy_file(clipB, gone);
    addRow(clipA, QStringLiteral("a.avi"));
    addRow(gone, QStringLiteral("gone-out.avi"));
    addRow(clipA, QStringLiteral("c.avi"));
    // Removed only after the rows exist, so adding succeeds and the missing file is first met at
    // submission.
    std::filesystem::remove(gone);

    // Rows 0 and 2 hold the same clip, so the sources still line up while the stored task links do
    // not.
    table.swap(0, 2);  // the task numbers of adding no longer match the rows
    const run::Submission submission = run::submitJobs(converter, table, QString::fromStdString(dir.path().string()));
    const auto& failure = submission.failure;
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->row, 1);
    EXPECT_EQ(converter.TaskCount(), 1);
    // The jobs know their tasks now: only the first row's job has one.
    EXPECT_EQ(submission.jobOfTask, std::vector<jobs::JobId>{table.jobId(0)});
    // Task numbers are written one-based into the task column, and rows from the failing one on
    // get none.
    EXPECT_EQ(table.subItemOfEveryRow(jobs::siTaskNumber), (QStringList{"1", "", ""}));
    const std::string message = failure->message().toStdString();
    EXPECT_NE(message.find(gone), std::string::npos) << message;
    // The reason in the window's words, not the engine's.
    EXPECT_NE(message.find("文件不存在"), std::string::npos) << message;
    EXPECT_EQ(message.find(converter.LastErrMsg()), std::string::npos) << message;
}

TEST_F(SubmissionTest, ABrokenNumberColumnEndsTheSubmissionAtItsRow)
{
    addRow(clipA, QStringLiteral("a.avi"), {QString::number(jobs::siVideoBitrate), QStringLiteral("fast")});
    addRow(clipB, QStringLiteral("b.avi"));

    const auto failure = run::submitJobs(converter, table, QString::fromStdString(dir.path().string())).failure;
    ASSERT_TRUE(failure);
    // The broken column stops the first row before any task is added, so even the valid second row
    // gets no task.
    EXPECT_EQ(failure->row, 0);
    EXPECT_EQ(converter.TaskCount(), 0);
    EXPECT_TRUE(failure->message().contains(QStringLiteral("fast"))) << failure->message().toStdString();
}

TEST_F(SubmissionTest, ARefusedOutputDoesNotEndTheSubmission)
{
    addRow(clipA, QStringLiteral("a.avi"));
    addRow(clipB, QStringLiteral("b.avi"));

    // The output folder does not exist, yet both tasks are added and no failure is reported.
    const auto failure = run::submitJobs(converter, table, QString::fromStdString(dir.file("no-such-folder"))).failure;
    EXPECT_FALSE(failure);
    EXPECT_EQ(converter.TaskCount(), 2);
}

TEST_F(SubmissionTest, AnEmptyListEmptiesTheTaskList)
{
    ASSERT_GE(converter.AddTask(clipA, {}), 0);
    // With no rows, submission reports no failure and removes the task added beforehand.
    EXPECT_FALSE(run::submitJobs(converter, table, QString::fromStdString(dir.path().string())).failure);
    EXPECT_EQ(converter.TaskCount(), 0);
}

}  // namespace
