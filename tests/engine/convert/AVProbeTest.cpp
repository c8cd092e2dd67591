/*
 * Checks that engine::AVProbe loads a generated clip and reports its duration in microseconds, its
 * file size, its stream counts and a text description. It also checks that on a file it cannot
 * read, LoadFile returns false and LastErrMsg names both the path and the reason. Each check uses
 * its own probe, so no error text carries over from one load to the next.
 */
#include "engine/AVProbe.h"

#include "support/MediaFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using testsupport::ClipSpec;

TEST(AVProbe, DescribesDurationSizeAndEveryStream)
{
    std::string clip = testsupport::makeClip(
        {.name = "probe-av.mp4", .seconds = 2, .width = 320, .height = 240, .extraArgs = "-c:v mpeg4 -c:a aac"});
    engine::AVProbe probe;
    ASSERT_TRUE(probe.LoadFile(clip)) << probe.LastErrMsg();
    // Duration is in microseconds: the two-second clip should read 2'000'000, give or take a tenth
    // of a second.
    EXPECT_NEAR(probe.FileStreamInfo().Duration, 2'000'000, 100'000);
    EXPECT_EQ(probe.FileSize(), static_cast<int64_t>(std::filesystem::file_size(clip)));
    const std::string& text = probe.FileInfoText();
    EXPECT_NE(text.find("mp4"), std::string::npos) << text;
    EXPECT_NE(text.find("Video: mpeg4"), std::string::npos) << text;
    EXPECT_NE(text.find("320x240"), std::string::npos) << text;
    // The 25 fps, the 44100 Hz and the two channels are not asked for in this spec, so they come
    // from what makeClip writes by default.
    EXPECT_NE(text.find("25 fps"), std::string::npos) << text;
    EXPECT_NE(text.find("Audio: aac"), std::string::npos) << text;
    EXPECT_NE(text.find("44100 Hz"), std::string::npos) << text;
    EXPECT_NE(text.find("2 channels"), std::string::npos) << text;
}

TEST(AVProbe, AudioOnlyFileIsMedia)
{
    ClipSpec spec;
    spec.name = "probe-a.wav";
    // A width of zero gives a clip with no picture, as the stream counts below confirm. Its length
    // of about one second is left to the spec's default.
    spec.width = 0;
    std::string clip = testsupport::makeClip(spec);
    engine::AVProbe probe;
    ASSERT_TRUE(probe.LoadFile(clip)) << probe.LastErrMsg();
    EXPECT_NEAR(probe.FileStreamInfo().Duration, 1'000'000, 50'000);
    EXPECT_EQ(probe.FileStreamInfo().VideoStreams, 0);
    EXPECT_EQ(probe.FileStreamInfo().AudioStreams, 1);
}

TEST(AVProbe, RefusesWhatIsNotMediaNamingTheFileAndReason)
{
    testsupport::TempDir dir;
    // The empty file comes from a stream that is flushed but never written to. The folder carries
    // a media extension yet is a directory.
    std::ofstream(dir.file("empty.avi")).flush();
    std::ofstream(dir.file("words.mp4")) << "these are words, not a movie\n";
    std::filesystem::create_directory(dir.file("folder.avi"));

    struct Case {
        std::string file;
        std::string reason;
    } cases[] = {
        {dir.file("missing.avi"), "does not exist"},
        {dir.file("empty.avi"), "empty"},
        {dir.file("words.mp4"), "Invalid data"},
        {dir.file("folder.avi"), "not a regular file"},
    };
    // A fresh probe for each case keeps an earlier failure's message out of the next check.
    for (const Case& c : cases) {
        engine::AVProbe probe;
        EXPECT_FALSE(probe.LoadFile(c.file)) << c.file;
        EXPECT_NE(probe.LastErrMsg().find(c.file), std::string::npos) << probe.LastErrMsg();
        EXPECT_NE(probe.LastErrMsg().find(c.reason), std::string::npos) << probe.LastErrMsg();
    }
}

}  // namespace
