// quorvinxvid-convert's sleep lock, against a logind stand-in on private
// buses: held for the batch and let go, none with --no-inhibit, and a batch
// that runs all the same, with one message, where there is no logind.

#include "ToolJob.h"
#include "support/MediaFixture.h"
#include "support/PrivateDesktop.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

using testsupport::PrivateDesktop;
using testsupport::shellQuote;

struct Converted {
    int status;
    std::string errors;
};

// Two short clips converted with --progress=lines, with the buses of `desktop`.
Converted convertTwo(const PrivateDesktop& desktop, const std::string& options)
{
    const testsupport::TempDir out;
    const std::string a = testsupport::makeClip({.name = "sleep-a.mkv", .seconds = 1, .extraArgs = {}});
    const std::string b = testsupport::makeClip({.name = "sleep-b.mkv", .seconds = 1, .extraArgs = {}});
    const std::string errors = out.file("errors.log");
    Converted result;
    // The subshell keeps the redirections on the tool alone. Nothing is captured here: stdout is
    // discarded and stderr is read back from the file below.
    result.status = testsupport::runCommand("(" + desktop.environment() + shellQuote(clitest::toolPath()) +
                                            " --profile 100 --progress=lines " + options + " -o " +
                                            shellQuote(out.path().string()) + " " + shellQuote(a) + " " + shellQuote(b) +
                                            " >/dev/null 2>" + shellQuote(errors) + ")");
    std::ifstream log(errors);
    std::stringstream text;
    text << log.rdbuf();
    result.errors = text.str();
    return result;
}

TEST(CliSleepLock, TheBatchHoldsTheLockAndLetsGoOfIt)
{
    PrivateDesktop desktop({});
    const Converted run = convertTwo(desktop, "");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(desktop.linesStartingWith("Inhibit"),
              std::vector<std::string>{"Inhibit 1|sleep|QuorvinXvid|正在转换一批文件（共 2 个），转换完成前请勿睡眠|block"});
    EXPECT_TRUE(desktop.waitForLine("released 1"));
    EXPECT_EQ(run.errors.find("sleep lock"), std::string::npos) << run.errors;

    const Converted free = convertTwo(desktop, "--no-inhibit");
    EXPECT_EQ(free.status, 0) << free.errors;
    // The count stays at the first run's single Inhibit line, which shows the --no-inhibit run
    // asked for no lock.
    EXPECT_EQ(desktop.linesStartingWith("Inhibit").size(), 1u);
}

TEST(CliSleepLock, WithoutLogindTheBatchRunsAndSaysWhyOnce)
{
    PrivateDesktop desktop({.logind = false});
    const Converted run = convertTwo(desktop, "");
    EXPECT_EQ(run.status, 0) << run.errors;
    const std::string message = "message\ttext=quorvinxvid-convert: the computer may sleep during the batch: no sleep "
                                "lock (logind gave no sleep lock (org.freedesktop.DBus.Error.ServiceUnknown: ";
    const auto first = run.errors.find(message);
    EXPECT_NE(first, std::string::npos) << run.errors;
    // The search starts at the end of the first message, so any later mention of "sleep lock"
    // would mean the reason was given more than once.
    EXPECT_EQ(run.errors.find("sleep lock", first + message.size()), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("end\ttask=1\tresult=finished"), std::string::npos) << run.errors;
}

}  // namespace
