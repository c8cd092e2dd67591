// Damaged sources, each made at test time from a clip of the ffmpeg command
// line and an edit of its bytes, as users' files come damaged: joined end to
// end, headers that state ten hours for two seconds, cut, zeroed in the
// middle, changing their sample rate or picture size mid-stream, frames
// said to last years. What the ffmpeg command line converts, the task
// converts to within a second of the command line's length; a source whose
// end is missing is converted as far as it goes, kept under its name and
// reported incomplete, never finished; no task writes on without end; no
// log line comes twice in a row.

#include "RecordingObserver.h"
#include "engine/transcode/Transcoder.h"
#include "support/DamagedMedia.h"
#include "support/FileSizeLimit.h"
#include "support/Ffprobe.h"
#include "support/MediaFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;
using testsupport::shellQuote;

namespace {

// The task runs in a child that ends when it passes these.
constexpr long outputSizeLimit = 16L << 20;
constexpr long memoryLimit = 1L << 30;
constexpr int secondsLimit = 120;

enum class Outcome { Finished, Incomplete };

struct Damage {
    const char* name;
    // Makes the damaged source in the folder and returns its path.
    std::function<std::string(const testsupport::TempDir&)> make;
    Outcome outcome;
    // The output's length in seconds; negative: the ffmpeg command line's
    // for the same source and codecs, within a second.
    double seconds = -1;
    bool soundOnly = false;
    const char* logged = "";     // part of a log line the task must write
    bool progressMoves = false;  // the percentage rises above 0 before the end
};

void PrintTo(const Damage& damage, std::ostream* out)
{
    *out << damage.name;
}

// `seconds` of a test picture (`size`) with a tone, made into `name` with
// the ffmpeg command line's `codecs`.
std::string clip(const testsupport::TempDir& dir, const std::string& name, const std::string& codecs, double seconds = 2,
                 const std::string& size = "160x120", int sampleRate = 44100)
{
    const std::string path = dir.file(name);
    const std::string picture = size.empty() ? "" : "-f lavfi -i testsrc2=size=" + size + ":rate=25 ";
    EXPECT_EQ(testsupport::runCommand("ffmpeg -nostdin -v error -y " + picture +
                                      "-f lavfi -i sine=r=" + std::to_string(sampleRate) + " -t " + std::to_string(seconds) +
                                      " " + codecs + " " + shellQuote(path)),
              0)
        << "ffmpeg could not make " << path;
    return path;
}

std::string joined(const testsupport::TempDir& dir, const std::string& name, const std::string& first,
                   const std::string& second)
{
    testsupport::joinFiles(dir.file(name), first, second);
    return dir.file(name);
}

template <class Edit>
std::string edited(const std::string& path, Edit edit)
{
    edit(path);
    return path;
}

const Damage damages[] = {
    // The timestamps of the second half start again at those of the first.
    {"JoinedTransportStreams",
     [](auto& dir) {
         std::string part = clip(dir, "part.ts", "");
         return joined(dir, "joined.ts", part, part);
     },
     Outcome::Finished},
    {"JoinedTransportStreamsOfTwoPictureSizes",
     [](auto& dir) { return joined(dir, "joined.ts", clip(dir, "small.ts", ""), clip(dir, "large.ts", "", 2, "320x240")); },
     Outcome::Finished},
    {"JoinedMp3sOfTwoSampleRates",
     [](auto& dir) {
         return joined(dir, "joined.mp3", clip(dir, "44k.mp3", "", 2, ""), clip(dir, "22k.mp3", "", 2, "", 22050));
     },
     Outcome::Finished, -1, true},
    {"MatroskaStatingTenHours",
     [](auto& dir) {
         return edited(clip(dir, "long.mkv", "-c:v libx264 -c:a aac"),
                       [](auto& p) { testsupport::stateMatroskaDuration(p, 36000); });
     },
     Outcome::Finished, -1, false, "overstates", true},
    {"AviStatingTenHours",
     [](auto& dir) {
         return edited(clip(dir, "long.avi", "-c:v mpeg4 -c:a libmp3lame"),
                       [](auto& p) { testsupport::stateAviLengthTimes(p, 18000); });
     },
     Outcome::Finished, -1, false, "overstates", true},
    {"FlvStatingTenHours",
     [](auto& dir) { return edited(clip(dir, "long.flv", ""), [](auto& p) { testsupport::stateFlvDuration(p, 36000); }); },
     Outcome::Finished, -1, false, "overstates", true},
    {"Mp4StatingTenHours",
     [](auto& dir) {
         return edited(clip(dir, "long.mp4", "-movflags +faststart"),
                       [](auto& p) { testsupport::stateMp4Duration(p, 36000); });
     },
     Outcome::Finished, -1, false, "", true},
    {"MatroskaCutInHalf",
     [](auto& dir) {
         return edited(clip(dir, "cut.mkv", "-c:v libx264 -c:a aac", 4), [](auto& p) { testsupport::cutTo(p, 0.5); });
     },
     Outcome::Incomplete},
    {"MatroskaCutAtNinetyNinePercent",
     [](auto& dir) {
         return edited(clip(dir, "cut.mkv", "-c:v libx264 -c:a aac"), [](auto& p) { testsupport::cutTo(p, 0.99); });
     },
     Outcome::Incomplete},
    {"MatroskaCutAtNinetyTwoPercent",
     [](auto& dir) {
         return edited(clip(dir, "cut.mkv", "-c:v libx264 -c:a aac"), [](auto& p) { testsupport::cutTo(p, 0.92); });
     },
     Outcome::Incomplete},
    {"TwentySecondsOfMatroskaCutAtNinetyTwoPercent",
     [](auto& dir) {
         return edited(clip(dir, "cut.mkv", "-c:v libx264 -c:a aac", 20), [](auto& p) { testsupport::cutTo(p, 0.92); });
     },
     Outcome::Incomplete},
    // 1.5 s of 150 s missing, and the reader says nothing of it: a share of
    // the length would pass it.
    {"LongMp3MissingASecondAndAHalf",
     [](auto& dir) {
         const std::string path = dir.file("cut.mp3");
         std::filesystem::copy_file(
             testsupport::makeClip({"damaged-tone-150s.mp3", 150, 0, 0, "25", 8000, 1, "-c:a libmp3lame"}), path);
         testsupport::cutTo(path, 0.99);
         return path;
     },
     Outcome::Incomplete, -1, true},
    {"FlvCutInHalf",
     [](auto& dir) { return edited(clip(dir, "cut.flv", "", 4), [](auto& p) { testsupport::cutTo(p, 0.5); }); },
     Outcome::Incomplete},
    {"Mp3CutInHalf",
     [](auto& dir) { return edited(clip(dir, "cut.mp3", "", 4, ""), [](auto& p) { testsupport::cutTo(p, 0.5); }); },
     Outcome::Incomplete, -1, true},
    // Its index in front, its media data cut.
    {"Mp4IndexInFrontCutInHalf",
     [](auto& dir) {
         return edited(clip(dir, "cut.mp4", "-movflags +faststart", 4), [](auto& p) { testsupport::cutTo(p, 0.5); });
     },
     Outcome::Incomplete},
    {"Mp4IndexInFrontCutAtNinetyTwoPercent",
     [](auto& dir) {
         return edited(clip(dir, "cut.mp4", "-movflags +faststart"), [](auto& p) { testsupport::cutTo(p, 0.92); });
     },
     Outcome::Incomplete},
    // The same decoding error for every damaged frame: said once, then counted.
    {"Mpeg4AviZeroedInTheMiddle",
     [](auto& dir) {
         return edited(clip(dir, "zeroed.avi", "-c:v mpeg4 -c:a libmp3lame"),
                       [](auto& p) { testsupport::zeroRange(p, 0.4, 0.6); });
     },
     Outcome::Finished, -1, false, "Last message repeated"},
    // 26 frames of 994 days each: the gaps between them are not filled.
    {"FrameRateOfYears",
     [](auto& dir) {
         return edited(clip(dir, "years.avi", "-frames:v 26 -c:v mpeg4 -c:a libmp3lame", 1.04),
                       [](auto& p) { testsupport::setAviFrameLength(p, 2061584303, 24); });
     },
     Outcome::Finished, 1.04, false, "the gap is left out"},
    // A picture every 20 s over a minute of sound: the sound accounts for
    // the gaps, so each picture is shown until the next.
    {"StillPicturesOverAMinuteOfSound",
     [](auto& dir) {
         const std::string path = dir.file("song.mkv");
         EXPECT_EQ(testsupport::runCommand("ffmpeg -nostdin -v error -y -f lavfi -i color=c=red:size=64x48:rate=1/20 "
                                           "-f lavfi -i sine=r=8000 -t 60 -c:v mpeg4 -c:a libmp3lame -b:a 8k -ac 1 " +
                                           shellQuote(path)),
                   0);
         return path;
     },
     Outcome::Finished, 60},
};

std::string outcomeText(const engine::TranscodeResult& result)
{
    return result.failed ? "failed" : result.incomplete ? "incomplete" : result.finished ? "finished" : "stopped";
}

// The same line twice in a row, or "".
std::string repeatedLine(const testsupport::RecordingObserver& observer)
{
    for (size_t i = 1; i < observer.lines.size(); ++i)
        if (observer.lines[i] == observer.lines[i - 1])
            return observer.lines[i].second;
    return "";
}

class DamagedSource : public testing::TestWithParam<Damage> {};

TEST_P(DamagedSource, ConvertsWhatFfmpegConvertsAndSaysWhenTheEndIsMissing)
{
    const Damage& damage = GetParam();
    testsupport::TempDir dir;
    engine::TInputOptions input;
    input.FileName = damage.make(dir);
    fs::create_directory(dir.file("out"));
    engine::TOutputOptions output;
    output.FileName = dir.file(damage.soundOnly ? "out/out.mp3" : "out/out.avi");
    output.FileExt = damage.soundOnly ? ".mp3" : ".avi";
    output.VideoCodec = damage.soundOnly ? "" : "mpeg4";
    output.FrameRate = damage.soundOnly ? "" : "25";
    output.DisableVideo = damage.soundOnly;

    double expected = damage.seconds;
    if (expected < 0) {
        const std::string reference = dir.file(damage.soundOnly ? "reference.mp3" : "reference.avi");
        testsupport::runCommand("ffmpeg -nostdin -v error -y -i " + shellQuote(input.FileName) +
                                (damage.soundOnly ? "" : " -c:v mpeg4 -r 25") + " " + shellQuote(reference));
        auto probed = testsupport::ffprobe(reference);
        ASSERT_TRUE(probed) << "the ffmpeg command line converted nothing";
        expected = probed->duration;
    }

    testsupport::ChildReport report = testsupport::runWithLimits(outputSizeLimit, memoryLimit, secondsLimit, [&] {
        testsupport::RecordingObserver observer;
        engine::TranscodeSettings settings;
        settings.progressIntervalMs = 0;
        engine::TranscodeResult result = engine::transcode(input, output, observer, settings);
        // The highest percentage before the last report.
        int64_t percent = 0;
        for (size_t i = 0; i + 1 < observer.reports.size(); ++i)
            if (observer.reports[i].totalDuration > 0)
                percent = std::max(percent, observer.reports[i].currentDuration * 100 / observer.reports[i].totalDuration);
        std::ostringstream text;
        text << outcomeText(result) << "\n"
             << result.failure.atUs << " " << result.failure.ofUs << "\n"
             << (!*damage.logged || observer.logged(damage.logged) ? "logged" : "not logged") << "\n"
             << repeatedLine(observer) << "\n"
             << percent << "\n"
             << result.error;
        return text.str();
    });

    ASSERT_TRUE(report.exited) << report.text;
    std::istringstream lines(report.text);
    std::string outcome, times, logged, repeated, percent, error;
    std::getline(lines, outcome);
    std::getline(lines, times);
    std::getline(lines, logged);
    std::getline(lines, repeated);
    std::getline(lines, percent);
    std::getline(lines, error, '\0');
    ASSERT_EQ(outcome, damage.outcome == Outcome::Finished ? "finished" : "incomplete") << error;
    EXPECT_EQ(logged, "logged") << "no log line with '" << damage.logged << "'";
    EXPECT_EQ(repeated, "") << "a log line came twice in a row";
    if (damage.progressMoves) {
        EXPECT_GT(std::stoi(percent), 10) << "the percentage stood still until the end";
    }
    // Exactly the output, under its name.
    ASSERT_EQ(std::distance(fs::directory_iterator(dir.file("out")), {}), 1);
    auto probed = testsupport::ffprobe(output.FileName);
    ASSERT_TRUE(probed);
    EXPECT_NEAR(probed->duration, expected, 1.0);
    if (damage.outcome == Outcome::Incomplete) {
        EXPECT_NE(error.find("'" + input.FileName + "'"), std::string::npos) << error;
        int64_t reachedUs = 0, statedUs = 0;
        std::istringstream(times) >> reachedUs >> statedUs;
        EXPECT_NEAR(double(reachedUs) / 1e6, probed->duration, 1.0) << error;
        EXPECT_GE(statedUs, reachedUs) << error;  // a packet the file ends inside may reach the end
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, DamagedSource, testing::ValuesIn(damages),
                         [](const testing::TestParamInfo<Damage>& tested) { return std::string(tested.param.name); });

}  // namespace
