// Reset and Load profile on the current profile fields.

#include <gtest/gtest.h>

#include "profiles/Profiles.h"

using namespace profiles;

// Reset returns every field to a default-constructed ProfileFields except the source name and
// All_Trant_Number, so the output name and start time set here must go back to their defaults.
TEST(Reset, RestoresEveryFieldButTheSourceAndTheProfileCode)
{
    ProfileFields fields;
    // Loading a profile first puts non-default values in many fields, so a reset that missed any
    // one of them would fail the comparison below.
    loadProfile(fields, {4, 11});  // a DVD profile sets unusual values
    fields.Video_AddFileName = "/videos/a.mkv";
    fields.Video_OutPutFileName = "/out/a.mpg";
    fields.Video_TimeStart = 5;
    resetFields(fields);

    ProfileFields expected;
    expected.Video_AddFileName = "/videos/a.mkv";
    // Profile {4, 11} writes the code 111, and reset keeps it.
    expected.All_Trant_Number = 111;
    EXPECT_EQ(fields, expected);
}

TEST(LoadProfile, WritesTheRowTextsInColumnOrder)
{
    ProfileFields fields;
    // The returned texts fill the row's columns in order, starting at subitem
    // kFirstEncodingSubItem.
    const EncodingTexts texts = loadProfile(fields, {0, 0});
    // An empty text leaves its column blank. "False" sits at index 11, the audio-only column; with
    // the test below, where subitem 21 is that column, this puts kFirstEncodingSubItem at 10 and
    // the video bitrate "816000" at subitem 16.
    const EncodingTexts expected = {"mpeg4", "libmp3lame", "2",     "DX50", ".avi",  "", "816000",
                                    "25",    "128000",     "44100", "",     "False", "", ""};
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(fields.All_Trant_Number, 1600);
    EXPECT_EQ(fields.Video_AudioVolume, "256");
}

TEST(LoadProfile, AudioOnlyProfileWritesTrueAndUnsetBitrate)
{
    ProfileFields fields;
    const EncodingTexts texts = loadProfile(fields, {5, 0});
    // Columns are indexed by subitem number minus kFirstEncodingSubItem. For an audio-only profile
    // the video bitrate column holds "-1".
    EXPECT_EQ(texts[21 - kFirstEncodingSubItem], "True");
    EXPECT_EQ(texts[16 - kFirstEncodingSubItem], "-1");
    EXPECT_EQ(fields.All_Trant_Number, 200);
}

// Loading replaces every field, so the codec and frame size left by the earlier profile must not
// carry over. The DVD row leaves them empty and sets both bitrates to -1000.
TEST(LoadProfile, ForgetsTheProfileLoadedBefore)
{
    ProfileFields fields;
    loadProfile(fields, {0, 1});  // libx264, 1280*720
    loadProfile(fields, {6, 8});  // DVD, row 708
    EXPECT_EQ(fields.Video_FileExt, "");
    EXPECT_EQ(fields.Video_VideoCodec, "");
    EXPECT_EQ(fields.Video_FrameSize, "");
    EXPECT_EQ(fields.Video_AudioChannels, "");
    EXPECT_EQ(fields.Video_VideoBitrate, -1000);
    EXPECT_EQ(fields.Video_AudioBitrate, -1000);
    EXPECT_EQ(fields.Video_TargetType, "dvd");
    EXPECT_EQ(fields.Video_NormType, "PAL");
    EXPECT_FALSE(fields.Video_DisableVideo);
}

TEST(LoadProfile, NamesTheOutputWithTheCaptionsExtensionWhateverTheContainer)
{
    // The path maker gets the extension derived from the profile's caption, and its return value
    // becomes the output name. The source name stays as it was.
    for (ProfileId id : allProfiles()) {
        ProfileFields fields;
        fields.Video_AddFileName = "/videos/clip.rmvb";
        std::string asked;
        loadProfile(fields, id, [&](const std::string& ext) {
            asked = ext;
            return "/out/clip" + ext;
        });
        EXPECT_EQ(asked, outputExtensionOf(captionOf(id))) << captionOf(id);
        EXPECT_EQ(fields.Video_OutPutFileName, "/out/clip" + asked);
        EXPECT_EQ(fields.Video_AddFileName, "/videos/clip.rmvb");
    }
    // Where the container differs from the name's extension, or is left to the name.
    const struct {
        int row;
        const char* fileExt;
    } containers[] = {{306, ".asf"}, {606, ".rm"}, {514, ""}, {1102, ""}, {1103, ""}};
    for (const auto& c : containers) {
        EXPECT_EQ(defaultsFor(c.row).Video_FileExt, c.fileExt) << c.row;
    }
}

TEST(LoadProfile, WithoutAPathMakerLeavesTheOutputEmpty)
{
    ProfileFields fields;
    fields.Video_OutPutFileName = "/old";
    // With no path maker the old output name is cleared, not kept.
    loadProfile(fields, {0, 0});
    EXPECT_EQ(fields.Video_OutPutFileName, "");
}

TEST(LoadProfile, RefusesAnIdThatNamesNoProfile)
{
    ProfileFields fields;
    // Id {3, 11} names no profile, while {4, 11} above does, so the lookup throws
    // std::out_of_range.
    EXPECT_THROW(loadProfile(fields, {3, 11}), std::out_of_range);
}

TEST(LoadProfile, Profile1009ConvertsLikeItsNeighbours)
{
    // defaultsFor takes a row's profile number, not a ProfileId pair.
    const ProfileFields f = defaultsFor(1009);
    EXPECT_EQ(f.Video_FileExt, ".mp4");
    EXPECT_EQ(f.Video_VideoCodec, "libxvid");
    EXPECT_EQ(f.Video_AudioCodec, "libfaac");
    EXPECT_EQ(f.Video_FrameSize, "640*480");
    EXPECT_EQ(f.Video_VideoBitrate, 1200000);
    EXPECT_EQ(f.All_Trant_Number, 409);
}
