// Where the outputs of a batch go when names collide, files appear or
// workers die: never onto a source, never two tasks into one file, never a
// half file under a final name, and each task cleans up only its own files.

#include "ConverterFixture.h"

#include "support/Ffprobe.h"
#include "support/MediaFixture.h"
#include "support/TextFiles.h"

#include <algorithm>
#include <csignal>
#include <fstream>
#include <functional>

namespace {

namespace fs = std::filesystem;
using testsupport::readAll;

// Writes the text with no line-ending translation, replacing any earlier content of the file.
void writeAll(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

class ConverterOutputsTest : public convertertest::ConverterTest {
protected:
    void SetUp() override
    {
        // A failure here ends SetUp, and gtest then skips the test body.
        ASSERT_TRUE(converter.LoadAVLib("")) << converter.LastErrMsg();
        // Frequent progress lets a test that waits for a task's first progress act while that task
        // still converts.
        converter.SetProgressInterval(100);
        clip = testsupport::makeClip({.name = "convert-outputs.avi", .seconds = 2, .extraArgs = "-c:v mpeg4 -c:a mp3"});
        // The twenty-second clip keeps a task busy long enough for a test to take its output name
        // or kill its worker.
        longClip = convertertest::twentySecondClip();
    }

    void expectFinished(int task)
    {
        ASSERT_NE(endOf(task), nullptr) << task;
        EXPECT_TRUE(endOf(task)->Finished) << task << ": " << endOf(task)->ExceptionMsg;
    }

    std::string clip;
    std::string longClip;
    engine::TOutputOptions options = convertertest::mpeg4Mp3Avi();
};

TEST_F(ConverterOutputsTest, OverwriteReplacesAnOlderOutputButNeverASourceOfTheBatch)
{
    // x.avi in the test folder is a copy of the clip, so task 0's output name is task 1's source.
    // Task 2 aims at older.avi, which is no source.
    fs::copy_file(clip, dir.file("x.avi"));
    const std::string source = readAll(dir.file("x.avi"));
    writeAll(dir.file("older.avi"), "an older output");
    converter.SetOverwrite(true);
    addJob(clip, "x.avi", options);  // x.avi is the next task's source
    addJob(dir.file("x.avi"), "y.avi", options);
    addJob(clip, "older.avi", options);
    // One lane is given, so the three tasks share a single lane.
    ASSERT_TRUE(converter.Start(1));
    pumpUntilBatchEnd();

    for (int task : {0, 1, 2})
        expectFinished(task);
    // The source must survive byte for byte even with overwrite on; task 0 went to the next free
    // name, x_1.avi.
    EXPECT_TRUE(readAll(dir.file("x.avi")) == source) << "a source of the batch was replaced";
    EXPECT_EQ(converter.TaskOutputFile(0), dir.file("x_1.avi"));
    EXPECT_EQ(converter.TaskOutputFile(2), dir.file("older.avi"));
    // ffprobe accepts older.avi only if it now holds a converted file instead of the text written
    // above.
    EXPECT_TRUE(testsupport::ffprobe(dir.file("older.avi"))) << "the older output was not replaced";
    // Exactly these four names: no temporary file and no extra suffixed copy.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"older.avi", "x.avi", "x_1.avi", "y.avi"}));
    EXPECT_TRUE(std::any_of(logLines.begin(), logLines.end(), [](const std::string& line) {
        return line.find("is a source of this batch") != std::string::npos;
    })) << ::testing::PrintToString(logLines);
}

TEST_F(ConverterOutputsTest, TwoTasksWithOneOutputNameKeepBothOutputs)
{
    addJob(clip, "same.avi", options);
    addJob(clip, "same.avi", options);
    // Two lanes let both tasks run at once. The test checks only that they end in different files,
    // not which task gets which name.
    ASSERT_TRUE(converter.Start(2));
    pumpUntilBatchEnd();

    expectFinished(0);
    expectFinished(1);
    EXPECT_NE(converter.TaskOutputFile(0), converter.TaskOutputFile(1));
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"same.avi", "same_1.avi"}));
    for (const char* name : {"same.avi", "same_1.avi"})
        EXPECT_TRUE(testsupport::ffprobe(dir.file(name))) << name;
}

// Another program puts a file at the output name while the task runs; the
// task finishes into the next free name and the other file stays.
struct Intruder {
    // Printed by PrintTo and used as the suffix of the test's name.
    const char* name;
    // Takes the output's full path and puts another program's file there.
    std::function<void(const std::string& path)> act;
};

// Lets gtest print the parameter by its name instead of its bytes.
void PrintTo(const Intruder& intruder, std::ostream* out)
{
    *out << intruder.name;
}

class NameTakenWhileRunning : public ConverterOutputsTest, public ::testing::WithParamInterface<Intruder> {};

TEST_P(NameTakenWhileRunning, KeepsTheOtherFileAndWritesTheNextFreeName)
{
    addJob(longClip, "a.avi", options);
    ASSERT_TRUE(converter.Start(1));
    // Waiting for the first progress means the task is already converting when the name is taken.
    pumpUntil([&] { return progressCount(0) > 0; });
    GetParam().act(dir.file("a.avi"));
    pumpUntilBatchEnd();

    expectFinished(0);
    // The content each intruder wrote must be there unchanged.
    EXPECT_TRUE(readAll(dir.file("a.avi")) == "another program's file") << "the other program's file was replaced";
    EXPECT_EQ(converter.TaskOutputFile(0), dir.file("a_1.avi"));
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.avi", "a_1.avi"}));
    EXPECT_TRUE(testsupport::ffprobe(dir.file("a_1.avi")));
}

// Three ways of taking the name: writing straight into it, renaming a finished file onto it, and
// removing whatever is there before writing a new file.
const Intruder intruders[] = {
    {"WritesIntoIt", [](const std::string& path) { writeAll(path, "another program's file"); }},
    {"MovesAFileOntoIt",
     [](const std::string& path) {
         writeAll(path + ".new", "another program's file");
         fs::rename(path + ".new", path);
     }},
    {"RemovesItAndMakesItAgain",
     [](const std::string& path) {
         fs::remove(path);
         writeAll(path, "another program's file");
     }},
};

INSTANTIATE_TEST_SUITE_P(Intruders, NameTakenWhileRunning, ::testing::ValuesIn(intruders),
                         [](const ::testing::TestParamInfo<Intruder>& tested) { return std::string(tested.param.name); });

TEST_F(ConverterOutputsTest, AKilledWorkerTakesOnlyItsOwnTemporaryFileWithIt)
{
    // One output name begins with the other: a clean-up by name pattern
    // would take both tasks' temporary files.
    addJob(longClip, "v.avi", options);
    // v.avi.avi begins with the whole of v.avi, so a clean-up by prefix for task 0 would also
    // match task 1's files.
    addJob(longClip, "v.avi.avi", options);
    ASSERT_TRUE(converter.Start(2));
    // Both tasks must be converting, so both have files in the folder when task 0's worker is
    // killed.
    pumpUntil([&] { return progressCount(0) > 0 && progressCount(1) > 0; });
    ::kill(static_cast<pid_t>(converter.WorkerProcessId(0)), SIGKILL);
    pumpUntilBatchEnd();

    ASSERT_NE(endOf(0), nullptr);
    EXPECT_TRUE(endOf(0)->Exception);
    expectFinished(1);
    // Only task 1's finished output remains: task 0 left nothing, and its clean-up did not touch
    // task 1's file.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"v.avi.avi"});
}

TEST_F(ConverterOutputsTest, AnOutputNameOfTheLongestLengthConverts)
{
    // 251 letters plus .avi make 255 characters, the longest file name common filesystems allow.
    const std::string name = std::string(255 - 4, 'n') + ".avi";
    addJob(clip, name, options);
    ASSERT_TRUE(converter.Start(1));
    pumpUntilBatchEnd();

    expectFinished(0);
    // The output keeps the requested name, and no other file is left beside it.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{name});
}

TEST_F(ConverterOutputsTest, AKilledWorkersMessageEndsWithItsCause)
{
    // x264 introduces itself on the log at info level, which this logger
    // does not keep.
    logger.SetLogLevel(4);
    // An MP4 made with libx264, unlike the MPEG-4 AVI of the other tests; the preset name is
    // passed as given.
    engine::TOutputOptions x264;
    x264.FileExt = ".mp4";
    x264.VideoCodec = "libx264";
    x264.VideoPreset = "libx264-default";
    addJob(longClip, "killed.mp4", x264);
    ASSERT_TRUE(converter.Start(1));
    // The kill comes only after progress, so the worker is in the middle of converting.
    pumpUntil([&] { return progressCount(0) > 0; });
    ::kill(static_cast<pid_t>(converter.WorkerProcessId(0)), SIGKILL);
    pumpUntilBatchEnd();

    ASSERT_NE(endOf(0), nullptr);
    const std::string& message = endOf(0)->ExceptionMsg;
    // The cause comes last in the message: the signal number and its description.
    EXPECT_TRUE(message.ends_with("was killed by signal 9 (Killed)")) << message;
    // The killed task's partial output is gone as well.
    EXPECT_TRUE(dir.entries().empty()) << ::testing::PrintToString(dir.entries());
}

}  // namespace
