// Bad input ends a task with an error that names the file and the reason,
// never with a crash or a finished result; a failed or stopped task leaves
// no file under the output name and does not touch a file that was there.
// (A source that is merely cut short is converted as far as it goes:
// DamagedSourceTest.)

#include "RecordingObserver.h"
#include "engine/transcode/Transcoder.h"
#include "support/FileSizeLimit.h"
#include "support/Ffprobe.h"
#include "support/MediaFixture.h"
#include "support/TempDir.h"
#include "support/TextFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

namespace fs = std::filesystem;
using engine::TOutputOptions;

namespace {

using testsupport::readAll;

// Written under the output name before a task, so a test can see that a failed or stopped task
// left that file as it was.
const char* const previousContent = "a file that was here before";

std::string clip()
{
    // A 2-second 320x240 clip at 25 frames a second with 44100 Hz stereo sound, its index moved to
    // the front of the file.
    return testsupport::makeClip({"transcode-errors-2s.mp4", 2.0, 320, 240, "25", 44100, 2, "-movflags +faststart"});
}

void writeAll(const std::string& path, const std::string& content)
{
    // Writes through a temporary stream, which is flushed and closed at the end of this statement.
    std::ofstream(path, std::ios::binary) << content;
}

// The clip with its header intact and its media data from `fraction` on
// replaced by noise.
std::string corruptCopy(const testsupport::TempDir& dir, double fraction)
{
    std::string data = readAll(clip());
    // Skips the four-character "mdat" tag, so the noise starts inside the media data and the
    // header before it still parses.
    size_t mdat = data.find("mdat") + 4;
    // A fixed seed makes the same noise on every run, so a failing case can be repeated.
    std::mt19937 noise(7);
    // With a fraction of 0.2 the first fifth of the media data survives and the rest is noise;
    // with 0.0 all of it is.
    for (size_t i = mdat + size_t(double(data.size() - mdat) * fraction); i < data.size(); ++i)
        data[i] = char(noise());
    std::string copy = dir.file("corrupt.mp4");
    writeAll(copy, data);
    return copy;
}

struct Case {
    const char* name;
    // Makes the source and returns its path; `output` may be changed.
    std::function<std::string(const testsupport::TempDir&, TOutputOptions&)> prepare;
    const char* reason;        // part of the error text
    bool namesOutput = false;  // the error names the output file, else the source
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

class TranscodeErrors : public testing::TestWithParam<Case> {};

TEST_P(TranscodeErrors, FailWithFileAndReasonAndLeaveNoOutput)
{
    const Case& c = GetParam();
    testsupport::TempDir dir;
    TOutputOptions output;
    output.FileName = dir.file("out.avi");
    output.FileExt = ".avi";
    engine::TInputOptions input;
    input.FileName = c.prepare(dir, output);
    // A missing folder, or one that is a plain file, cannot take the earlier file, so that check
    // is skipped for such cases.
    bool folderUsable = fs::is_directory(fs::path(output.FileName).parent_path());
    // The output may name the source by another spelling.
    bool outputIsSource = fs::weakly_canonical(output.FileName) == fs::weakly_canonical(input.FileName);
    // Writing there when the output is the source would overwrite the source the task is meant to
    // read.
    if (folderUsable && !outputIsSource)
        writeAll(output.FileName, previousContent);
    std::string sourceBefore = fs::exists(input.FileName) ? readAll(input.FileName) : "";
    // Counted after all preparation, so any file the task leaves raises the count.
    auto filesBefore = std::distance(fs::directory_iterator(dir.path()), {});

    testsupport::RecordingObserver observer;
    engine::TranscodeResult result = engine::transcode(input, output, observer);

    EXPECT_TRUE(result.failed);
    EXPECT_FALSE(result.finished);
    EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
    // The error must quote the full path, between single quotes, of the file at fault.
    const std::string& named = c.namesOutput ? output.FileName : input.FileName;
    EXPECT_NE(result.error.find("'" + named + "'"), std::string::npos) << result.error;
    // The same text has to be in the task's log as in its result.
    EXPECT_TRUE(observer.logged(result.error)) << "the error is not in the log";
    if (folderUsable && !outputIsSource) {
        EXPECT_EQ(readAll(output.FileName), previousContent);
    }
    if (fs::exists(input.FileName)) {
        EXPECT_EQ(readAll(input.FileName), sourceBefore);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), filesBefore) << "a file was left behind";
}

const Case cases[] = {
    {"MissingSource", [](auto& dir, auto&) { return dir.file("missing.mp4"); }, "No such file or directory"},
    {"EmptySource",
     [](auto& dir, auto&) {
         writeAll(dir.file("empty.mp4"), "");
         return dir.file("empty.mp4");
     },
     "Invalid data"},
    // An audio stream without a sample fails as a file without streams does.
    {"SourceWithoutSamples",
     [](auto& dir, auto&) {
         // `-t 0` makes a WAV file with an audio stream and not one sample.
         testsupport::runCommand("ffmpeg -nostdin -v error -y -f lavfi -i sine -t 0 " +
                                 testsupport::shellQuote(dir.file("silence.wav")));
         return dir.file("silence.wav");
     },
     "has no video or audio to convert"},
    {"VideoWithoutFrames",
     [](auto& dir, auto&) {
         testsupport::runCommand("ffmpeg -nostdin -v error -y -f lavfi -i testsrc2 -frames:v 0 -c:v libx264 " +
                                 testsupport::shellQuote(dir.file("empty.mp4")));
         return dir.file("empty.mp4");
     },
     "has no video or audio to convert"},
    {"NotMedia",
     [](auto& dir, auto&) {
         writeAll(dir.file("notes.avi"), "shopping list\nmilk\n");
         return dir.file("notes.avi");
     },
     "Invalid data"},
    {"CorruptSource", [](auto& dir, auto&) { return corruptCopy(dir, 0.0); }, "Cannot decode"},
    {"CorruptAfterItsStart", [](auto& dir, auto&) { return corruptCopy(dir, 0.2); }, "' at 00:00:0"},
    {"OutputFolderMissing",
     [](auto& dir, TOutputOptions& o) {
         o.FileName = dir.file("no-such-folder/out.avi");
         return clip();
     },
     "No such file or directory", true},
    {"OutputFolderIsAFile",
     [](auto& dir, TOutputOptions& o) {
         writeAll(dir.file("plain"), "x");
         o.FileName = dir.file("plain/out.avi");
         return clip();
     },
     "Not a directory", true},
    {"EncoderRefusesItsOptions",
     [](auto&, TOutputOptions& o) {
         // H.261 allows only a few picture sizes, and 640*480 is not one of them, so the encoder
         // refuses to open.
         o.VideoCodec = "h261";
         o.FrameSize = "640*480";
         return clip();
     },
     "H.261", true},
    {"UnknownEncoder",
     [](auto&, TOutputOptions& o) {
         o.AudioCodec = "no_such_encoder";
         return clip();
     },
     "unknown audio encoder 'no_such_encoder'", true},
    {"BadFrameSizeText",
     [](auto&, TOutputOptions& o) {
         o.FrameSize = "big";
         return clip();
     },
     "frame size 'big'", true},
    {"OutputIsItsOwnSource",
     [](auto& dir, TOutputOptions& o) {
         // The MP4 clip under an .avi name; the check must compare paths, not content or
         // extension.
         fs::copy_file(clip(), dir.file("own.avi"));
         o.FileName = dir.file("own.avi");
         return dir.file("own.avi");
     },
     "is the source itself", true},
    {"OutputIsItsOwnSourceByAnotherSpelling",
     [](auto& dir, TOutputOptions& o) {
         fs::copy_file(clip(), dir.file("own.avi"));
         // The same file spelt with a "." in its path, which only a canonical comparison of paths
         // matches.
         o.FileName = (dir.path() / "." / "own.avi").string();
         return dir.file("own.avi");
     },
     "is the source itself", true},
    {"OutputIsItsOwnSourceThroughAFolderLink",
     [](auto& dir, TOutputOptions& o) {
         fs::create_directory(dir.file("videos"));
         fs::copy_file(clip(), dir.file("videos/own.avi"));
         // The output path goes through a folder link to the source, so only resolving the link
         // shows they are one file.
         fs::create_directory_symlink(dir.file("videos"), dir.file("link"));
         o.FileName = dir.file("link/own.avi");
         return dir.file("videos/own.avi");
     },
     "is the source itself", true},
};

INSTANTIATE_TEST_SUITE_P(BadInput, TranscodeErrors, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& tested) { return std::string(tested.param.name); });

// Real files whose streams end a little before the length their container
// states are complete, and convert.
struct EarlyEnd {
    const char* name;
    // The source path is appended after these arguments.
    const char* makeArgs;  // ffmpeg arguments that make the source, before its path
    const char* file;
    double cutSeconds;  // this much cut off the end, by the source's average bytes per second
};

void PrintTo(const EarlyEnd& shape, std::ostream* out)
{
    *out << shape.name;
}

class SourceEndingEarly : public testing::TestWithParam<EarlyEnd> {};

TEST_P(SourceEndingEarly, Converts)
{
    const EarlyEnd& shape = GetParam();
    testsupport::TempDir dir;
    engine::TInputOptions input;
    input.FileName = dir.file(shape.file);
    ASSERT_EQ(testsupport::runCommand(std::string("ffmpeg -nostdin -v error -y ") + shape.makeArgs + " " +
                                      testsupport::shellQuote(input.FileName)),
              0);
    // A value of 0 leaves the file as ffmpeg made it; those shapes end early through a shorter
    // sound stream.
    if (shape.cutSeconds > 0) {
        auto probed = testsupport::ffprobe(input.FileName);
        ASSERT_TRUE(probed);
        const double size = double(fs::file_size(input.FileName));
        // Removes cutSeconds' share of the bytes: a 10 s file of 80000 bytes with a cut of 0.6 s
        // loses 80000 / 10 * 0.6 = 4800 bytes and keeps 75200.
        fs::resize_file(input.FileName, uintmax_t(size - size / probed->duration * shape.cutSeconds));
    }
    TOutputOptions output;
    // Only a file name is set: the container and codecs are left to the defaults.
    output.FileName = dir.file("out.mkv");

    testsupport::RecordingObserver observer;
    engine::TranscodeResult result = engine::transcode(input, output, observer);

    EXPECT_TRUE(result.finished) << result.error;
}

const EarlyEnd earlyEnds[] = {
    {"AudioAFewFramesShorterThanVideo",
     "-f lavfi -i testsrc2=size=320x240:rate=25:duration=2 -f lavfi -i sine=duration=1.85 -c:v libx264 -c:a aac", "a.mkv",
     0},
    {"AudioAFewFramesShorterThanVideoInMp4",
     "-f lavfi -i testsrc2=size=320x240:rate=25:duration=2 -f lavfi -i sine=duration=1.85 -c:v libx264 -c:a aac", "a.mp4",
     0},
    // Its VBR header counts frames that are no longer there.
    {"Mp3WhoseHeaderOverstatesItsLength", "-f lavfi -i sine=duration=10 -c:a libmp3lame -q:a 4", "a.mp3", 0.6},
};

INSTANTIATE_TEST_SUITE_P(Shapes, SourceEndingEarly, testing::ValuesIn(earlyEnds),
                         [](const testing::TestParamInfo<EarlyEnd>& tested) { return std::string(tested.param.name); });

TEST(TranscodeStop, EndsWithoutOutputAndKeepsTheFileThatWasThere)
{
    testsupport::TempDir dir;
    engine::TInputOptions input;
    input.FileName = clip();
    TOutputOptions output;
    output.FileName = dir.file("out.mkv");
    writeAll(output.FileName, previousContent);

    testsupport::RecordingObserver observer;
    int polls = 0;
    // Asks for a stop on the fifth check, after the task has begun and before a 2-second clip
    // would be done.
    observer.stopWhen = [&polls](const auto&) { return ++polls == 5; };
    engine::TranscodeResult result = engine::transcode(input, output, observer);

    EXPECT_FALSE(result.finished);
    EXPECT_FALSE(result.failed) << result.error;
    // The stopped task must not replace the earlier file with a partial one.
    EXPECT_EQ(readAll(output.FileName), previousContent);
    // One file means only the earlier output is left: no temporary file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1) << "temporary file left";
}

// A full disk, made by a file size limit in a child process: the write
// fails with "File too large" instead of killing the process.
TEST(TranscodeFullDisk, FailsNamingTheOutputAndRemovesTheTemporaryFile)
{
    testsupport::TempDir dir;
    engine::TInputOptions input;
    input.FileName = clip();
    TOutputOptions output;
    output.FileName = dir.file("out.avi");
    output.VideoCodec = "mpeg4";
    // At 2 Mbit/s, 250000 bytes a second, the output passes the 64 KiB limit in about a quarter of
    // a second of the 2-second clip.
    output.VideoBitrate = 2000000;

    // In a child with a 64 KiB file size limit a write past it fails with "File too large" instead
    // of ending the process.
    testsupport::ChildReport report = testsupport::runWithFileSizeLimit(64 * 1024, [&] {
        testsupport::RecordingObserver observer;
        engine::TranscodeResult result = engine::transcode(input, output, observer);
        return std::string(result.failed ? "failed " : "not failed ") + result.error;
    });

    EXPECT_TRUE(report.exited);
    // rfind from position 0 only matches at the start, so this checks that the text begins with
    // "failed ".
    EXPECT_EQ(report.text.rfind("failed ", 0), 0u) << report.text;
    EXPECT_NE(report.text.find("'" + output.FileName + "'"), std::string::npos) << report.text;
    EXPECT_NE(report.text.find("File too large"), std::string::npos) << report.text;
    // The folder was empty before, so zero files means neither the output nor its temporary file
    // remains.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 0) << "a file was left behind";
}

}  // namespace
