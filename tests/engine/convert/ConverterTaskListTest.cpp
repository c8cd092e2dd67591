// The task list: what AddTask, SetOutputFile, RemoveTask and the worker
// search accept and refuse, before anything runs.

#include "ConverterFixture.h"

#include "engine/Converter.h"
#include "support/MediaFixture.h"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using convertertest::ConverterTest;
namespace fs = std::filesystem;

// Builds a one-second clip named convert-short.avi with mpeg4 video and mp3 audio through makeClip
// and returns its path; AddTask accepts it as a source, as the next test asserts.
std::string shortClip()
{
    return testsupport::makeClip({.name = "convert-short.avi", .seconds = 1, .extraArgs = "-c:v mpeg4 -c:a mp3"});
}

// AddTask reads nothing of the file; what cannot be a source at all is
// refused. A file that is no media becomes a task that fails with the
// worker's reason (ConverterRunTest).
TEST_F(ConverterTest, AddTaskRefusesSourcesThatCannotBeRead)
{
    // Flushing a fresh ofstream leaves an empty file, while secret.avi gets content and is then
    // set to mode 0 so that only root can still open it.
    std::ofstream(dir.file("empty.mp4")).flush();
    std::ofstream(dir.file("secret.avi")) << "not for everyone\n";
    ::chmod(dir.file("secret.avi").c_str(), 0);
    // Each case pairs a source with a phrase that LastErrMsg must contain beside the path itself;
    // the temporary folder stands for a source that exists but is not a regular file.
    struct Case {
        std::string source;
        std::string reason;
    } cases[] = {
        {dir.file("missing.avi"), "does not exist"},
        {dir.file("empty.mp4"), "empty"},
        {dir.path().string(), "not a regular file"},
        {dir.file("secret.avi"), "Permission denied"},
    };
    for (const Case& c : cases) {
        // Root passes over mode 0, so AddTask would not be refused on that file and the case is
        // skipped when the effective uid is 0.
        if (c.reason == "Permission denied" && ::geteuid() == 0)
            continue;  // root reads it all the same
        // A refused source gives a negative index instead of a task number.
        EXPECT_LT(converter.AddTask(c.source, {}), 0) << c.source;
        EXPECT_NE(converter.LastErrMsg().find(c.source), std::string::npos) << converter.LastErrMsg();
        EXPECT_NE(converter.LastErrMsg().find(c.reason), std::string::npos) << converter.LastErrMsg();
    }
    // No refused source may leave a task behind, so the list is still empty after all four cases.
    EXPECT_EQ(converter.TaskCount(), 0);
}

TEST_F(ConverterTest, SetOutputFileRefusesOutputsThatCannotBeWritten)
{
    std::string source = shortClip();
    // This first task must get index 0, which the index cases rely on: 1 is then one past the end
    // and -1 is below it.
    int task = converter.AddTask(source, {});
    ASSERT_EQ(task, 0) << converter.LastErrMsg();
    std::ofstream(dir.file("plain-file")) << "x";
    // A folder nobody may write into: root passes permission bits, not /sys.
    std::string locked = dir.file("locked");
    // Mode 0555 lets the folder be entered but not written into; as root the bits stop nothing, so
    // /sys takes its place.
    fs::create_directory(locked);
    ::chmod(locked.c_str(), 0555);
    if (::geteuid() == 0)
        locked = "/sys";

    struct Case {
        int task;
        std::string output;
        std::string reason;
    } cases[] = {
        {task, dir.file("no-such-folder/out.avi"), "does not exist"},
        {task, dir.file("plain-file/out.avi"), "is not a folder"},
        {task, locked + "/out.avi", "cannot be written"},
        {task, source, "own source"},
        {task, "", "no output file was set"},
        {1, dir.file("out.avi"), "No task with index 1"},
        {-1, dir.file("out.avi"), "No task with index -1"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(converter.SetOutputFile(c.task, c.output, {})) << c.output;
        EXPECT_NE(converter.LastErrMsg().find(c.reason), std::string::npos) << converter.LastErrMsg();
        // An empty string is found in any message, so only non-empty outputs on the real task are
        // checked for the path in the message.
        if (!c.output.empty() && c.task == task) {
            EXPECT_NE(converter.LastErrMsg().find(c.output), std::string::npos) << converter.LastErrMsg();
        }
    }
    // After all refusals a writable output is accepted, and no file whose name starts with .qvx
    // may remain in the folder, not even from the refused attempts.
    EXPECT_TRUE(converter.SetOutputFile(task, dir.file("out.avi"), {})) << converter.LastErrMsg();
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_NE(entry.path().filename().string().rfind(".qvx", 0), 0u) << "left behind: " << entry.path();
    ::chmod(dir.file("locked").c_str(), 0755);
}

TEST_F(ConverterTest, RemoveTaskMovesLaterTasksDownAndClearEmptiesTheList)
{
    // Three sources in different containers make each task's place visible after a removal.
    std::string a = shortClip();
    std::string b = testsupport::makeClip({.name = "convert-b.wav",
                                           .seconds = 1,
                                           .width = 0,
                                           .height = 0,
                                           .frameRate = "25",
                                           .sampleRate = 22050,
                                           .channels = 1,
                                           .extraArgs = {}});
    std::string c = testsupport::makeClip({.name = "convert-c.mkv", .seconds = 1, .extraArgs = {}});
    // AddTask's results are not checked one by one; the count assert after the loop catches any
    // refusal.
    for (const std::string& source : {a, b, c})
        converter.AddTask(source, {});
    ASSERT_EQ(converter.TaskCount(), 3);

    // Removing index 1 of three moves the third task down into slot 1; index 2 is then one past
    // the end, so its removal fails and TaskSourceFile answers it with an empty string.
    EXPECT_TRUE(converter.RemoveTask(1));
    ASSERT_EQ(converter.TaskCount(), 2);
    EXPECT_EQ(converter.TaskSourceFile(0), a);
    EXPECT_EQ(converter.TaskSourceFile(1), c);
    EXPECT_FALSE(converter.RemoveTask(2));
    EXPECT_EQ(converter.TaskSourceFile(2), "");

    EXPECT_TRUE(converter.ClearTasks());
    EXPECT_EQ(converter.TaskCount(), 0);
}

// Start refuses first because the libraries are not loaded, then, once they are, because the list
// has no task; neither refusal may leave the converter running.
TEST_F(ConverterTest, StartRefusesWithoutLibrariesOrTasks)
{
    EXPECT_FALSE(converter.Start(2));
    EXPECT_NE(converter.LastErrMsg().find("not loaded"), std::string::npos) << converter.LastErrMsg();
    ASSERT_TRUE(converter.LoadAVLib("")) << converter.LastErrMsg();
    EXPECT_TRUE(converter.AVLibLoaded());
    EXPECT_FALSE(converter.Start(2));
    EXPECT_NE(converter.LastErrMsg().find("no task"), std::string::npos) << converter.LastErrMsg();
    EXPECT_FALSE(converter.Running());
}

// findWorker tries the folders in the given order and returns the first path under
// workerProgramName that it can run; the empty entry, the folder holding a directory by that name
// and the file without execute permission are all passed over.
TEST(WorkerLocation, FirstFolderHoldingARunnableWorkerWins)
{
    testsupport::TempDir none, notRunnable, runnable;
    // Both candidates are the same shell script; only the copy in runnable gets mode 0755, so they
    // differ in permissions alone.
    std::ofstream(notRunnable.file(engine::workerProgramName)) << "#!/bin/sh\n";
    std::ofstream(runnable.file(engine::workerProgramName)) << "#!/bin/sh\n";
    ::chmod(runnable.file(engine::workerProgramName).c_str(), 0755);
    fs::create_directory(none.file(engine::workerProgramName));  // a folder by that name is no program

    std::string reason;
    EXPECT_EQ(engine::findWorker({"", none.path().string(), notRunnable.path().string(), runnable.path().string()}, reason),
              runnable.file(engine::workerProgramName));

    // When no folder qualifies the result is empty, and reason names each rejected candidate by
    // its full path.
    EXPECT_EQ(engine::findWorker({none.path().string(), notRunnable.path().string()}, reason), "");
    EXPECT_NE(reason.find(none.file(engine::workerProgramName)), std::string::npos) << reason;
    EXPECT_NE(reason.find(notRunnable.file(engine::workerProgramName)), std::string::npos) << reason;
}

}  // namespace
