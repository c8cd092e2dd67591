// The sources' durations read by the worker program before a batch: in
// order, unknown where a file tells none, and nothing held up by a probe
// that stops answering.

#include "engine/Converter.h"
#include "engine/SourceDurations.h"

#include "support/MediaFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Looks for the worker program only in the folder of the running test program; when none is found
// it records a failure with findWorker's reason and returns an empty path.
std::string worker()
{
    std::string reason;
    const std::string path = engine::findWorker({engine::runningProgramFolder()}, reason);
    EXPECT_FALSE(path.empty()) << reason;
    return path;
}

// The durations come back in the sources' order, two seconds as 2'000'000 within 100'000; text
// posing as an mp4, a missing file and a name with a line break each give 0.
TEST(SourceDurations, EachFileInOrderAndZeroWhereNoneIsKnown)
{
    testsupport::TempDir dir;
    std::ofstream(dir.file("words.mp4")) << "these are words, not a movie\n";
    const std::string twoSeconds = testsupport::makeClip({.name = "durations-2s.mp4", .seconds = 2, .extraArgs = {}});
    // Only the name and width are set; every other field keeps its ClipSpec default.
    testsupport::ClipSpec sound;
    sound.name = "durations-1s.wav";
    sound.width = 0;
    const std::string oneSecond = testsupport::makeClip(sound);

    const std::vector<int64_t> durations = engine::probeSourceDurations(
        worker(), {twoSeconds, dir.file("words.mp4"), dir.file("missing.mkv"), oneSecond, "name\nwith a line break"});
    ASSERT_EQ(durations.size(), 5u);
    EXPECT_NEAR(durations[0], 2'000'000, 100'000);
    EXPECT_EQ(durations[1], 0);
    EXPECT_EQ(durations[2], 0);
    EXPECT_NEAR(durations[3], 1'000'000, 50'000);
    EXPECT_EQ(durations[4], 0);
}

// A worker that never answers is given up after the 200 ms limit and one that cannot start gives
// nothing, yet both still yield one 0 per source; an empty list gives an empty result.
TEST(SourceDurations, AProbeThatCannotRunOrStopsAnsweringLeavesThemUnknown)
{
    testsupport::TempDir dir;
    const std::string clip = testsupport::makeClip({.name = "durations-1s.mkv", .seconds = 1, .extraArgs = {}});
    const std::string silent = dir.file("silent-worker");
    std::ofstream(silent) << "#!/bin/sh\nexec sleep 600\n";
    std::filesystem::permissions(silent, std::filesystem::perms::owner_all);

    EXPECT_EQ(engine::probeSourceDurations(silent, {clip, clip}, std::chrono::milliseconds(200)),
              (std::vector<int64_t>{0, 0}));
    EXPECT_EQ(engine::probeSourceDurations(dir.file("no-such-worker"), {clip}), (std::vector<int64_t>{0}));
    EXPECT_TRUE(engine::probeSourceDurations(worker(), {}).empty());
}

}  // namespace
