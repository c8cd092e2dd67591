// quorvinxvid-convert with faults injected: sources in the output folder,
// two runs at once, the converter dying in several ways, too few file
// descriptors. Nothing the user had may be lost, no output may be shared,
// and no temporary file may stay behind.

#include "ToolJob.h"

#include "support/Ffprobe.h"
#include "support/MediaFixture.h"
#include "support/ProcessInfo.h"
#include "support/TempDir.h"
#include "support/TextFiles.h"
#include "support/WorkerStarts.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using clitest::ToolJob;
using clitest::waitUntil;
using std::chrono::seconds;
using testsupport::linesOf;
using testsupport::readAll;

// Files a task would leave after dying: hidden temporary files and empty
// placeholders.
std::vector<std::string> leftovers(const fs::path& folder)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (name.starts_with(".") || (entry.is_regular_file() && entry.file_size() == 0))
            found.push_back(name);
    }
    return found;
}

std::string shortClip()
{
    return testsupport::makeClip({.name = "cli-safety-short.avi", .seconds = 1, .extraArgs = "-c:v mpeg4 -c:a mp3"});
}

// Long enough to be running when a fault comes.
std::string longClip()
{
    return testsupport::makeClip({.name = "convert-run-long.avi",
                                  .seconds = 20,
                                  .width = 1280,
                                  .height = 720,
                                  .extraArgs = "-c:v mpeg4 -q:v 5 -c:a mp3"});
}

class CliNothingLost : public ::testing::Test {
protected:
    testsupport::TempDir out;   // the output folder
    testsupport::TempDir logs;  // the tool's standard output and error
};

TEST_F(CliNothingLost, OverwriteNeverReplacesASourceOfTheBatch)
{
    testsupport::TempDir in;
    fs::copy_file(shortClip(), out.file("a.avi"));
    fs::copy_file(testsupport::makeClip({.name = "cli-safety-other.mp4", .seconds = 1, .extraArgs = {}}), in.file("a.mp4"));
    const std::string before = readAll(out.file("a.avi"));

    ToolJob tool({"--profile", "100", "--overwrite", "-o", out.path().string(), in.file("a.mp4"), out.file("a.avi")},
                 logs.path().string());
    auto status = tool.wait(seconds(120));
    ASSERT_TRUE(status && WIFEXITED(*status)) << tool.err();
    EXPECT_EQ(WEXITSTATUS(*status), 0) << tool.err();
    EXPECT_TRUE(readAll(out.file("a.avi")) == before) << "a source of the batch was overwritten";
    std::vector<std::string> printed = linesOf(tool.out());
    ASSERT_EQ(printed.size(), 2u) << tool.out();
    for (const std::string& path : printed) {
        EXPECT_NE(path, out.file("a.avi"));
        EXPECT_TRUE(testsupport::ffprobe(path)) << path;
    }
}

TEST_F(CliNothingLost, TwoRunsAtOnceIntoOneFolderNeverShareAnOutput)
{
    const std::string source = testsupport::makeClip(
        {.name = "cli-safety-8s.avi", .seconds = 8, .width = 640, .height = 480, .extraArgs = "-c:v mpeg4 -c:a mp3"});
    testsupport::TempDir secondLogs;
    ToolJob first({"--profile", "100", "-o", out.path().string(), source}, logs.path().string());
    ToolJob second({"--profile", "100", "-o", out.path().string(), source}, secondLogs.path().string());
    for (ToolJob* tool : {&first, &second}) {
        auto status = tool->wait(seconds(120));
        ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << tool->err();
    }
    std::string a = first.out();
    std::string b = second.out();
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a, b) << "both runs wrote " << a;
    for (const std::string& path : {a, b}) {
        auto probed = testsupport::ffprobe(path.substr(0, path.size() - 1));
        ASSERT_TRUE(probed) << path;
        EXPECT_NEAR(probed->duration, 8.0, 0.2) << path;
    }
    EXPECT_TRUE(leftovers(out.path()).empty()) << ::testing::PrintToString(leftovers(out.path()));
}

// The converter ends while a long task runs (a short one runs beside it):
// its workers stop, and nothing but complete outputs stays in the folder.
struct Death {
    const char* name;
    ToolJob::Output output;
    std::function<void(const ToolJob&)> fault;  // once the long task runs; none: the fault is there from the start
    int exitStatus;                             // -1: killed by SIGKILL
    const char* longTaskEnds;                   // what the status line of the long task says
    const char* alsoSaid;                       // on standard error, besides
};

void PrintTo(const Death& death, std::ostream* out)
{
    *out << death.name;
}

class ConverterDeath : public CliNothingLost, public ::testing::WithParamInterface<Death> {};

TEST_P(ConverterDeath, LeavesNoTemporaryFileAndNoWorkerBehind)
{
    const Death& death = GetParam();
    const std::string longSource = longClip();
    const std::string longName = fs::path(longSource).filename().string();
    ToolJob tool({"--profile", "100", "--jobs", "2", "-o", out.path().string(), shortClip(), longSource},
                 logs.path().string(), death.output);
    if (death.fault) {
        ASSERT_TRUE(waitUntil([&] { return tool.err().find(longName + ": ") != std::string::npos; }, seconds(60)))
            << tool.err();
        death.fault(tool);
    }
    auto status = tool.wait(seconds(120));
    ASSERT_TRUE(status) << tool.err();
    // The workers outlive the converter only until they have cleaned up.
    EXPECT_TRUE(waitUntil([&] { return leftovers(out.path()).empty(); }, seconds(30)))
        << ::testing::PrintToString(leftovers(out.path()));
    for (const auto& entry : fs::directory_iterator(out.path()))
        EXPECT_TRUE(testsupport::ffprobe(entry.path().string())) << entry.path();

    if (death.exitStatus < 0) {
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL) << *status;
        return;
    }
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status) << "\n" << tool.err();
    EXPECT_EQ(WEXITSTATUS(*status), death.exitStatus) << tool.err();
    EXPECT_NE(tool.err().find(longName + ": " + death.longTaskEnds), std::string::npos) << tool.err();
    EXPECT_NE(tool.err().find(death.alsoSaid), std::string::npos) << tool.err();
    EXPECT_EQ(tool.err().find("signal"), std::string::npos) << tool.err();
}

const Death deaths[] = {
    {"KilledOutright", ToolJob::Output::File, [](const ToolJob& tool) { tool.signal(SIGKILL); }, -1, "", ""},
    {"TerminalClosed", ToolJob::Output::File, [](const ToolJob& tool) { tool.signalGroup(SIGHUP); }, 1, "stopped", ""},
    {"CtrlC", ToolJob::Output::File, [](const ToolJob& tool) { tool.signalGroup(SIGINT); }, 1, "stopped", ""},
    // `convert ... | head -n1`: the short task's path cannot be printed.
    {"ReaderOfItsOutputGone", ToolJob::Output::ClosedPipe, nullptr, 1, "finished", "standard output is closed"},
};

INSTANTIATE_TEST_SUITE_P(Faults, ConverterDeath, ::testing::ValuesIn(deaths),
                         [](const ::testing::TestParamInfo<Death>& tested) { return std::string(tested.param.name); });

// The worker server holds no file, but it must not outlive its converter
// either: it ends with its channel.
TEST_F(CliNothingLost, TheWorkerServerEndsWithAConverterKilledOutright)
{
    testsupport::TempDir bin;  // a copy of the tool beside a stand-in that records the worker's starts
    fs::copy_file(clitest::toolPath(), bin.file("quorvinxvid-convert"));
    testsupport::WorkerStarts starts(bin.path().string());
    const std::string longSource = longClip();
    ToolJob tool({"--profile", "100", "-o", out.path().string(), longSource}, logs.path().string(), ToolJob::Output::File,
                 bin.file("quorvinxvid-convert"));
    const std::string running = fs::path(longSource).filename().string() + ": ";
    ASSERT_TRUE(waitUntil([&] { return tool.err().find(running) != std::string::npos; }, seconds(60))) << tool.err();
    const long server = starts.serverPid();
    ASSERT_NE(server, 0);
    tool.signal(SIGKILL);
    ASSERT_TRUE(tool.wait(seconds(60)));
    EXPECT_TRUE(waitUntil([&] { return testsupport::processState(server) == 0 || testsupport::processState(server) == 'Z'; },
                          seconds(30)))
        << "the server " << server << " still runs";
    EXPECT_TRUE(waitUntil([&] { return leftovers(out.path()).empty(); }, seconds(30)))
        << ::testing::PrintToString(leftovers(out.path()));
}

// The output folder renamed while a task runs: the task finishes into the
// folder where it now is, and prints the output's new path.
TEST_F(CliNothingLost, AnOutputFolderRenamedMidTaskGetsTheWholeOutput)
{
    testsupport::TempDir top;
    fs::create_directory(top.file("out"));
    const std::string longSource = longClip();
    const std::string longName = fs::path(longSource).filename().string();
    ToolJob tool({"--profile", "100", "-o", top.file("out"), longSource}, logs.path().string());
    ASSERT_TRUE(waitUntil([&] { return tool.err().find(longName + ": ") != std::string::npos; }, seconds(60))) << tool.err();
    fs::rename(top.file("out"), top.file("moved"));

    auto status = tool.wait(seconds(180));
    ASSERT_TRUE(status && WIFEXITED(*status)) << tool.err();
    EXPECT_EQ(WEXITSTATUS(*status), 0) << tool.err();
    const std::string output = top.file("moved/" + longName);
    EXPECT_EQ(tool.out(), output + "\n");
    auto probed = testsupport::ffprobe(output);
    ASSERT_TRUE(probed) << output;
    EXPECT_NEAR(probed->duration, 20.0, 0.3);
    EXPECT_TRUE(leftovers(top.file("moved")).empty()) << ::testing::PrintToString(leftovers(top.file("moved")));
    EXPECT_FALSE(fs::exists(top.file("out")));
}

TEST_F(CliNothingLost, WorkersThatCannotStartWaitForOthersInsteadOfFailingTheirTasks)
{
    // With 40 descriptors, far fewer than 19 workers fit at once.
    const std::string source = testsupport::makeClip(
        {.name = "cli-safety-tone.wav", .seconds = 1, .width = 0, .height = 0, .extraArgs = {}});
    std::string args;
    const int tasks = 30;
    for (int i = 0; i < tasks; ++i)
        args += " " + testsupport::shellQuote(source);
    std::string printed;
    int status = testsupport::runCommand("(ulimit -n 40 && " + testsupport::shellQuote(clitest::toolPath()) +
                                             " --profile 600 --jobs 19 -o " + testsupport::shellQuote(out.path().string()) +
                                             args + " 2>" + testsupport::shellQuote(logs.file("err.txt")) + ")",
                                         &printed);
    EXPECT_EQ(status, 0) << readAll(logs.file("err.txt"));
    EXPECT_EQ(linesOf(printed).size(), size_t(tasks)) << printed;
    EXPECT_EQ(std::distance(fs::directory_iterator(out.path()), {}), tasks);
}

TEST_F(CliNothingLost, StatusLinesNameTheSourceAsItWasGiven)
{
    testsupport::TempDir a;
    testsupport::TempDir b;
    const std::string clip = shortClip();
    fs::copy_file(clip, a.file("clip.avi"));
    fs::copy_file(clip, b.file("clip.avi"));
    ToolJob tool({"--profile", "600", "-o", out.path().string(), a.file("clip.avi"), b.file("clip.avi")},
                 logs.path().string());
    ASSERT_TRUE(tool.wait(seconds(120)));
    for (const std::string& source : {a.file("clip.avi"), b.file("clip.avi")})
        EXPECT_NE(tool.err().find(source + ": finished"), std::string::npos) << tool.err();
}

}  // namespace
