// The README's recipes for converting on several machines, run on this one:
// GNU parallel starts one quorvinxvid-convert per file, or per group of
// files, on the machines of --sshlogin (":" is this machine, reached
// without ssh), or one per share of a list (--shard), and every file is
// converted once.

#include "ToolJob.h"
#include "support/Ffprobe.h"
#include "support/MediaFixture.h"
#include "support/TempDir.h"
#include "support/TextFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace {

using testsupport::shellQuote;
using testsupport::linesOf;

std::string tool()
{
    return shellQuote(clitest::toolPath());
}

TEST(ParallelRecipe, ConvertsEveryFileOnceWithAConverterPerFileOrPerGroup)
{
    std::string sources;
    std::vector<std::string> names;
    for (int i = 1; i <= 4; ++i) {
        const std::string name = "parallel clip " + std::to_string(i);
        sources += " " + shellQuote(testsupport::makeClip({.name = name + ".mkv", .seconds = 1, .extraArgs = {}}));
        names.push_back(name);
    }
    const struct {
        const char* unit;
        std::string parallelOptions;  // how many jobs each machine runs, and their arguments
        std::string converterOptions;
    } cases[] = {
        {"one converter per file", "--sshlogin 2/:", ""},
        {"one converter per group of two files, converting both at once", "--sshlogin 1/: -N 2", "--jobs 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        testsupport::TempDir out;
        const std::string command = "parallel --will-cite " + c.parallelOptions + " " + tool() + " --profile 100 " +
                                    c.converterOptions + " -o " + shellQuote(out.path().string()) + " {} :::" + sources +
                                    " 2>&1";
        std::string printed;
        ASSERT_EQ(testsupport::runCommand(command, &printed), 0) << command << "\n" << printed;

        std::set<std::string> expected;
        for (const std::string& name : names)
            expected.insert(out.file(name + ".avi"));
        std::set<std::string> written;
        for (const std::string& line : linesOf(printed))
            if (line.starts_with(out.path().string()))
                written.insert(line);
        EXPECT_EQ(written, expected) << printed;
        for (const std::string& path : expected) {
            const auto probed = testsupport::ffprobe(path);
            ASSERT_TRUE(probed) << path;
            EXPECT_EQ(probed->formatName, "avi") << path;
            EXPECT_NEAR(probed->duration, 1.0, 0.15) << path;
            EXPECT_NE(probed->firstOf("video"), nullptr) << path;
            EXPECT_NE(probed->firstOf("audio"), nullptr) << path;
        }
        EXPECT_EQ(out.entries().size(), expected.size());
    }
}

}  // namespace

namespace {

// The recipe of job arrays, with GNU parallel as the scheduler: three
// converters given one list, each its share, every file converted once; the
// same command run again converts nothing.
TEST(ParallelRecipe, SharesOfOneListConvertEveryFileOnce)
{
    testsupport::TempDir in, out;
    std::set<std::string> expected;
    {
        std::ofstream list(in.file("list"));
        for (int i = 1; i <= 5; ++i) {
            const std::string name = "shard clip " + std::to_string(i);
            list << testsupport::makeClip({.name = name + ".mkv", .seconds = 1, .extraArgs = {}}) << "\n";
            expected.insert(out.file(name + ".mp3"));
        }
    }
    const std::string command = "parallel --will-cite " + tool() + " --profile 600 --skip-existing --files-from " +
                                shellQuote(in.file("list")) + " --shard {}/3 -o " + shellQuote(out.path().string()) +
                                " ::: 0 1 2";
    for (const char* run : {"first run", "run again"}) {
        SCOPED_TRACE(run);
        std::string printed;
        ASSERT_EQ(testsupport::runCommand(command, &printed), 0) << command << "\n" << printed;
        std::multiset<std::string> written;
        for (const std::string& line : linesOf(printed))
            if (line.starts_with(out.path().string()))
                written.insert(line);
        EXPECT_EQ(written, std::multiset<std::string>(expected.begin(), expected.end())) << printed;
        EXPECT_EQ(out.entries().size(), expected.size());
        EXPECT_EQ(printed.find(": finished") == std::string::npos, run == std::string("run again")) << printed;
    }
}

}  // namespace
