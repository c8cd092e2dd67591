// Damaged sources whose frames fill not one frame of a constant-rate
// output: a single frame said to last for months, which the frame-rate
// filter would repeat until memory runs out, and frames under two
// milliseconds long. The ffmpeg command line writes an empty file for both
// (`-target pal-vcd`); the task fails with the reason instead and leaves
// nothing in the output folder.

#include "RecordingObserver.h"
#include "engine/transcode/Transcoder.h"
#include "support/DamagedMedia.h"
#include "support/FileSizeLimit.h"
#include "support/Ffprobe.h"
#include "support/MediaFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The task runs in a child that ends when it passes these.
constexpr long outputSizeLimit = 16L << 20;
constexpr long memoryLimit = 1L << 30;
constexpr int secondsLimit = 120;

struct Damage {
    const char* name;
    int frames;
    const char* rate;  // of the made source
    uint32_t scale;    // patched in, with a rate of 1; 0: none
};

void PrintTo(const Damage& damage, std::ostream* out)
{
    *out << damage.name;
}

// An MJPEG AVI of `damage`, made in `dir`.
std::string damagedSource(const testsupport::TempDir& dir, const Damage& damage)
{
    const std::string path = dir.file("damaged.avi");
    EXPECT_EQ(testsupport::runCommand(
                  "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=64x48:rate=" + std::string(damage.rate) +
                  " -frames:v " + std::to_string(damage.frames) + " -c:v mjpeg " + testsupport::shellQuote(path)),
              0);
    if (damage.scale)
        testsupport::setAviFrameLength(path, damage.scale, 1);
    return path;
}

// MPEG-1 at 25 frames a second into dir/out, as profile 513 makes it.
engine::TOutputOptions mpegOutput(const testsupport::TempDir& dir)
{
    fs::create_directory(dir.file("out"));
    engine::TOutputOptions output;
    output.FileName = dir.file("out/clip.mpg");
    output.FileExt = ".mpg";
    output.VideoCodec = "mpeg1video";
    output.FrameRate = "25";
    return output;
}

class NothingConverted : public testing::TestWithParam<Damage> {};

TEST_P(NothingConverted, FailsWithTheReasonAndLeavesNothing)
{
    testsupport::TempDir dir;
    engine::TInputOptions input;
    input.FileName = damagedSource(dir, GetParam());
    const engine::TOutputOptions output = mpegOutput(dir);

    testsupport::ChildReport report = testsupport::runWithLimits(outputSizeLimit, memoryLimit, secondsLimit, [&] {
        testsupport::RecordingObserver observer;
        engine::TranscodeResult result = engine::transcode(input, output, observer);
        return std::string(result.failed ? "failed " : result.finished ? "finished " : "stopped ") + result.error;
    });

    ASSERT_TRUE(report.exited);
    EXPECT_EQ(report.text, "failed The source '" + input.FileName +
                               "' has no video or audio to convert: not one frame of it could be converted");
    EXPECT_TRUE(fs::is_empty(dir.file("out"))) << "the output or its temporary file was left";
}

const Damage damages[] = {
    // 16843008 s a frame: the end of the stream 195 days after its start.
    {"OneFrameOfMonths", 1, "25", 16843008},
    // Two frames ending at 1/300 s: before the first output frame ends.
    {"TwoFramesInThreeMilliseconds", 2, "600", 0},
};

INSTANTIATE_TEST_SUITE_P(Sources, NothingConverted, testing::ValuesIn(damages),
                         [](const testing::TestParamInfo<Damage>& tested) { return std::string(tested.param.name); });

// A last frame of ten hours in a file of a few kilobytes without sound is
// more than the file accounts for: it is shown for one frame, with a
// warning, where the command line repeats it for ten hours.
TEST(LongLastFrame, WithoutSoundIsShownForOneFrame)
{
    testsupport::TempDir dir;
    engine::TInputOptions input;
    input.FileName = damagedSource(dir, {"TenHours", 1, "25", 36000});
    const engine::TOutputOptions output = mpegOutput(dir);

    testsupport::ChildReport report = testsupport::runWithLimits(outputSizeLimit, memoryLimit, secondsLimit, [&] {
        testsupport::RecordingObserver observer;
        engine::TranscodeResult result = engine::transcode(input, output, observer);
        return std::string(result.finished ? "finished " : "not finished ") + result.error +
               (observer.logged("the gap is left out") ? "" : " (no warning)");
    });

    ASSERT_TRUE(report.exited);
    EXPECT_EQ(report.text, "finished ");
    auto probed = testsupport::ffprobe(output.FileName);
    ASSERT_TRUE(probed);
    EXPECT_LT(probed->duration, 1.0);
}

}  // namespace
