// Sources whose timestamps jump far ahead or back in the middle: the task
// ends with the ffmpeg command line's output length, sees a stop request
// and reports progress while the frame-rate filter repeats a frame across
// a gap, and leaves out a gap that the source cannot account for instead
// of writing repeats for hours.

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
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Written into a child under this file size limit, so that a task that
// writes without end fails with "File too large" instead of filling the disk.
constexpr long outputSizeLimit = 16L << 20;

// A 2-second source whose second half is `jump` seconds later, made by the
// ffmpeg command line: `videoArgs` chooses the codec, the name the container;
// `soundInput` adds a sound source.
std::string jumpingSource(const testsupport::TempDir& dir, const std::string& name, const std::string& jump,
                          const std::string& videoArgs, const std::string& soundInput = "")
{
    const std::string path = dir.file(name);
    const int status = testsupport::runCommand(
        "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=320x240:rate=25 " + soundInput +
        " -frames:v 50 -vf "
        "\"setpts='if(gte(N,25),PTS+" +
        jump + "/TB,PTS)'\" -fps_mode passthrough " + videoArgs + " " + testsupport::shellQuote(path));
    EXPECT_EQ(status, 0) << "ffmpeg could not make " << path;
    return path;
}

engine::TOutputOptions aviOutput(const testsupport::TempDir& dir)
{
    engine::TOutputOptions output;
    output.FileName = dir.file("out.avi");
    output.FileExt = ".avi";
    output.VideoCodec = "mpeg4";
    return output;
}

struct Jump {
    const char* name;
    const char* file;
    const char* seconds;
    const char* videoArgs;
    // The two halves change places: the timestamps jump back by as much.
    bool backwards = false;
};

void PrintTo(const Jump& jump, std::ostream* out)
{
    *out << jump.name;
}

class TimestampJump : public testing::TestWithParam<Jump> {};

TEST_P(TimestampJump, EndsWithTheOutputLengthOfTheFfmpegCommandLine)
{
    const Jump& jump = GetParam();
    testsupport::TempDir dir;
    engine::TInputOptions input;
    input.FileName = jumpingSource(dir, jump.file, jump.seconds, jump.videoArgs);
    if (jump.backwards)
        testsupport::swapMatroskaClusters(input.FileName);
    const std::string reference = dir.file("reference.avi");
    ASSERT_EQ(testsupport::runCommand("ffmpeg -nostdin -v error -y -i " + testsupport::shellQuote(input.FileName) +
                                      " -an -c:v mpeg4 " + testsupport::shellQuote(reference)),
              0);
    auto expected = testsupport::ffprobe(reference);
    ASSERT_TRUE(expected);
    const engine::TOutputOptions output = aviOutput(dir);

    testsupport::ChildReport report = testsupport::runWithFileSizeLimit(outputSizeLimit, [&] {
        testsupport::RecordingObserver observer;
        engine::TranscodeResult result = engine::transcode(input, output, observer);
        return std::string(result.finished ? "finished " : "not finished ") + result.error;
    });

    ASSERT_TRUE(report.exited);
    ASSERT_EQ(report.text, "finished ");
    auto probed = testsupport::ffprobe(output.FileName);
    ASSERT_TRUE(probed);
    EXPECT_NEAR(probed->duration, expected->duration, 0.13);  // within the frame-rate stages' rounding: 3 frames
}

const Jump jumps[] = {
    // The ffmpeg command line drops timestamps this far off and goes on from
    // where the stream was.
    {"MatroskaTenMillionSeconds", "jump.mkv", "10000000", "-c:v libx264"},
    {"MatroskaBackTenMillionSeconds", "jump.mkv", "10000000", "-c:v libx264 -g 25", true},
    // A plausible gap in a file that states no length (a live recording's):
    // filled, however long the output gets beside what the file states.
    {"MatroskaWithoutLengthSeventyThreeSeconds", "jump.mkv", "73", "-c:v libx264 -bf 0 -live 1"},
    // In MPEG-TS the timestamps may restart: a jump of more than 10 s moves
    // the rest back in line.
    {"TransportStreamHundredSeconds", "jump.ts", "100", "-c:v libx264 -bf 0"},
};

INSTANTIATE_TEST_SUITE_P(Sources, TimestampJump, testing::ValuesIn(jumps),
                         [](const testing::TestParamInfo<Jump>& tested) { return std::string(tested.param.name); });

// A gap of 1000 s that the sound runs through is filled with repeated
// frames, as the command line fills it; the task still reports its
// progress through the gap and stops when asked to.
TEST(TimestampGap, RepeatedFramesReportProgressAndSeeAStopRequest)
{
    testsupport::TempDir dir;
    engine::TInputOptions input;
    input.FileName = jumpingSource(dir, "gap.mkv", "1000", "-c:v libx264 -bf 0 -c:a libmp3lame -b:a 8k -ac 1",
                                   "-f lavfi -i sine=r=8000:duration=1002");
    const engine::TOutputOptions output = aviOutput(dir);
    engine::TranscodeSettings settings;
    settings.progressIntervalMs = 0;

    testsupport::RecordingObserver observer;
    observer.stopWhen = [](const testsupport::RecordingObserver& seen) {
        return !seen.reports.empty() && seen.reports.back().currentDuration > 10'000'000;
    };
    engine::TranscodeResult result = engine::transcode(input, output, observer, settings);

    EXPECT_FALSE(result.finished);
    EXPECT_FALSE(result.failed) << result.error;
    ASSERT_FALSE(observer.reports.empty());
    EXPECT_LT(observer.reports.back().currentDuration, 60'000'000) << "no progress reported through the gap";
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1) << "the output or its temporary file was left";
}

// A gap of ten hours without sound in a file of a hundred kilobytes is not
// filled (the command line writes ten hours of repeats): the task ends
// within seconds with the two seconds of pictures and says so.
TEST(TimestampGap, AGapTheSourceCannotAccountForIsLeftOut)
{
    testsupport::TempDir dir;
    engine::TInputOptions input;
    input.FileName = jumpingSource(dir, "gap.mkv", "36000", "-c:v libx264 -bf 0");
    const engine::TOutputOptions output = aviOutput(dir);

    testsupport::ChildReport report = testsupport::runWithFileSizeLimit(outputSizeLimit, [&] {
        testsupport::RecordingObserver observer;
        engine::TranscodeResult result = engine::transcode(input, output, observer);
        return std::string(result.finished ? "finished " : "not finished ") + result.error +
               (observer.logged("for 10:00:00") && observer.logged("the gap is left out") ? "" : " (no warning)");
    });

    ASSERT_TRUE(report.exited);
    EXPECT_EQ(report.text, "finished ");
    auto probed = testsupport::ffprobe(output.FileName);
    ASSERT_TRUE(probed);
    EXPECT_NEAR(probed->duration, 2.0, 0.2);
}

}  // namespace
