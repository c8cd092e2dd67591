// Damaged sources whose frames fill not one frame of a constant-rate
// output: a single frame said to last for months, which the frame-rate
// filter would repeat until memory runs out, and frames under two
// milliseconds long. The ffmpeg command line writes an empty file for both
// (`-target pal-vcd`); the task fails with the reason instead and leaves
// nothing in the output folder.

#include "RecordingObserver.h"
#include "engine/transcode/Transcoder.h"
#include "support/FileSizeLimit.h"
#include "support/MediaFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The task runs in a child that ends when it passes these.
constexpr long outputSizeLimit = 16L << 20;
constexpr long memoryLimit = 1L << 30;
constexpr int secondsLimit = 120;

// `path`'s first stream header set to `scale`/`rate` seconds per frame.
void setFrameLength(const std::string& path, uint32_t scale, uint32_t rate)
{
    std::ifstream in(path, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), {});
    const size_t at = data.find("strh");
    ASSERT_NE(at, std::string::npos) << "no stream header in " << path;
    // dwScale and dwRate follow fccType, fccHandler, dwFlags, wPriority,
    // wLanguage and dwInitialFrames.
    for (int i = 0; i < 4; ++i) {
        data[at + 28 + size_t(i)] = char(scale >> (8 * i));
        data[at + 32 + size_t(i)] = char(rate >> (8 * i));
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << data;
}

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
        setFrameLength(path, damage.scale, 1);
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

// A last frame of ten hours, a length that may be true, is repeated to its
// end as the command line repeats it: frame by frame, with progress, and
// stopped when asked, not made all at once into memory.
TEST(LongLastFrame, IsRepeatedFrameByFrameAndSeesAStopRequest)
{
    testsupport::TempDir dir;
    engine::TInputOptions input;
    input.FileName = damagedSource(dir, {"TenHours", 1, "25", 36000});
    const engine::TOutputOptions output = mpegOutput(dir);
    engine::TranscodeSettings settings;
    settings.progressIntervalMs = 0;

    testsupport::ChildReport report = testsupport::runWithLimits(outputSizeLimit, memoryLimit, secondsLimit, [&] {
        testsupport::RecordingObserver observer;
        observer.stopWhen = [](const testsupport::RecordingObserver& seen) {
            return !seen.reports.empty() && seen.reports.back().currentDuration > 10'000'000;
        };
        engine::TranscodeResult result = engine::transcode(input, output, observer, settings);
        if (result.finished || result.failed)
            return std::string(result.finished ? "finished " : "failed ") + result.error;
        return "stopped at " + std::to_string(observer.reports.back().currentDuration / 1'000'000) + " s";
    });

    ASSERT_TRUE(report.exited);
    ASSERT_EQ(report.text.rfind("stopped at ", 0), 0u) << report.text;
    EXPECT_LT(std::stoi(report.text.substr(std::strlen("stopped at "))), 60) << "no progress reported through the fill";
    EXPECT_TRUE(fs::is_empty(dir.file("out"))) << "the output or its temporary file was left";
}

}  // namespace
