// The output record a job row's settings columns make over its slot's
// record, and the output path.

#include "run/SubmissionRules.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using engine::TOptionNormType;
using engine::TOptionTargetType;
using engine::TOutputOptions;

// A slot as the add path leaves it: every field set to something a rule
// could keep or overwrite.
TOutputOptions slotRecord()
{
    // Every field differs from what any case's columns write, so each check can tell a kept slot
    // value (such as 111 or ttSVCD) from one the row wrote. TimeStart and TimeLength are left
    // unset here, so the -1 checked after each case is the record's own starting value.
    TOutputOptions slot;
    slot.VideoCodec = "slot-video";
    slot.VideoPreset = "slot-preset";
    slot.VideoTag = "SLOT";
    slot.AudioCodec = "slot-audio";
    slot.AudioChannels = 6;
    slot.FileExt = ".slot";
    slot.FrameSize = "1*1";
    slot.VideoBitrate = 111;
    slot.FrameRate = "11";
    slot.AudioBitrate = 222;
    slot.AudioSampleRate = 333;
    slot.FrameAspectRatio = "1:1";
    slot.DisableVideo = true;
    slot.TargetType = TOptionTargetType::ttSVCD;
    slot.NormType = TOptionNormType::ntPAL;
    slot.AudioVolume = 256;
    slot.AudioLanguage = "Full";
    return slot;
}

// Each case names itself for SCOPED_TRACE, lists only its non-empty columns and checks only the
// fields it is about. The loop below checks the fields without a column for every case.
struct Case {
    const char* name;
    std::map<int, std::string> texts;  // sub-item -> text; the others empty
    std::function<void(const TOutputOptions&)> check;
};

TEST(SubmissionRules, EachColumnSetsOrKeepsItsField)
{
    // Audio bit rates -1000 and -2000 and sample rate AUTO leave the slot's value, while -1 and a
    // video bit rate of -1000 are written as numbers. AUTO or an empty audio codec keeps the
    // slot's codec.
    const Case cases[] = {
        {"libx264 takes the default preset and drops the tag",
         {{jobs::siVideoCodec, "libx264"}, {jobs::siVideoTag, "H264"}},
         [](const TOutputOptions& o) {
             // The codec must match "libx264" exactly, since the next case shows capitals do not.
             // Then the preset becomes "libx264-default" and the tag column is ignored.
             EXPECT_EQ(o.VideoCodec, "libx264");
             EXPECT_EQ(o.VideoPreset, "libx264-default");
             EXPECT_EQ(o.VideoTag, "");
         }},
        {"LIBX264 in capitals is any other codec",
         {{jobs::siVideoCodec, "LIBX264"}, {jobs::siVideoTag, "H264"}},
         [](const TOutputOptions& o) {
             // Any other non-empty codec empties the preset and takes the tag column as it stands.
             EXPECT_EQ(o.VideoCodec, "LIBX264");
             EXPECT_EQ(o.VideoPreset, "");
             EXPECT_EQ(o.VideoTag, "H264");
         }},
        {"no codec keeps codec and preset, the tag is still taken",
         {{jobs::siVideoTag, "XVID"}},
         [](const TOutputOptions& o) {
             // An empty codec column leaves both codec and preset as the slot had them, while the
             // tag is still written from its column.
             EXPECT_EQ(o.VideoCodec, "slot-video");
             EXPECT_EQ(o.VideoPreset, "slot-preset");
             EXPECT_EQ(o.VideoTag, "XVID");
         }},
        {"an empty tag column empties the tag",
         {{jobs::siVideoCodec, "mpeg4"}},
         [](const TOutputOptions& o) { EXPECT_EQ(o.VideoTag, ""); }},
        {"AUTO and empty audio codecs are kept, a name is taken",
         {{jobs::siAudioCodec, "AUTO"}},
         [](const TOutputOptions& o) { EXPECT_EQ(o.AudioCodec, "slot-audio"); }},
        {"an audio codec name is taken",
         {{jobs::siAudioCodec, "libmp3lame"}},
         [](const TOutputOptions& o) { EXPECT_EQ(o.AudioCodec, "libmp3lame"); }},
        {"empty texts keep the slot's values",
         {},
         [](const TOutputOptions& o) {
             // Empty columns fall back to the slot for these fields. DisableVideo and NormType
             // differ: the next case shows they are written even from an empty column.
             EXPECT_EQ(o.AudioCodec, "slot-audio");
             EXPECT_EQ(o.AudioChannels, 6);
             EXPECT_EQ(o.FileExt, ".slot");
             EXPECT_EQ(o.FrameSize, "1*1");
             EXPECT_EQ(o.VideoBitrate, 111);
             EXPECT_EQ(o.FrameRate, "11");
             EXPECT_EQ(o.AudioBitrate, 222);
             EXPECT_EQ(o.AudioSampleRate, 333);
             EXPECT_EQ(o.FrameAspectRatio, "1:1");
             EXPECT_EQ(o.TargetType, TOptionTargetType::ttSVCD);
         }},
        {"the columns that are always assigned",
         {},
         [](const TOutputOptions& o) {
             // An empty disable column gives false and an empty norm gives ntAuto, overwriting the
             // slot's true and ntPAL.
             EXPECT_FALSE(o.DisableVideo);
             EXPECT_EQ(o.NormType, TOptionNormType::ntAuto);
         }},
        {"texts and numbers are taken",
         {{jobs::siAudioChannels, "2"},
          {jobs::siFileExt, ".avi"},
          {jobs::siFrameSize, "720*576"},
          {jobs::siVideoBitrate, "816000"},
          {jobs::siFrameRate, "29.97"},
          {jobs::siAudioBitrate, "128000"},
          {jobs::siAudioSampleRate, "44100"},
          {jobs::siAspectRatio, "16:9"},
          {jobs::siDisableVideo, "True"}},
         [](const TOutputOptions& o) {
             EXPECT_EQ(o.AudioChannels, 2);
             EXPECT_EQ(o.FileExt, ".avi");
             EXPECT_EQ(o.FrameSize, "720*576");
             EXPECT_EQ(o.VideoBitrate, 816000);
             EXPECT_EQ(o.FrameRate, "29.97");
             EXPECT_EQ(o.AudioBitrate, 128000);
             EXPECT_EQ(o.AudioSampleRate, 44100);
             EXPECT_EQ(o.FrameAspectRatio, "16:9");
             // Only the exact text "True" disables the video; a later case shows "true" leaves it
             // enabled.
             EXPECT_TRUE(o.DisableVideo);
         }},
        {"video bit rate -1000 reaches the engine as -1000",
         {{jobs::siVideoBitrate, "-1000"}},
         [](const TOutputOptions& o) { EXPECT_EQ(o.VideoBitrate, -1000); }},
        {"audio bit rate -1000 is kept",
         {{jobs::siAudioBitrate, "-1000"}},
         [](const TOutputOptions& o) { EXPECT_EQ(o.AudioBitrate, 222); }},
        {"audio bit rate -2000 is kept",
         {{jobs::siAudioBitrate, "-2000"}},
         [](const TOutputOptions& o) { EXPECT_EQ(o.AudioBitrate, 222); }},
        {"audio bit rate -1 is converted",
         {{jobs::siAudioBitrate, "-1"}},
         [](const TOutputOptions& o) { EXPECT_EQ(o.AudioBitrate, -1); }},
        {"sample rate AUTO is kept",
         {{jobs::siAudioSampleRate, "AUTO"}},
         [](const TOutputOptions& o) { EXPECT_EQ(o.AudioSampleRate, 333); }},
        {"lower-case true keeps the video",
         {{jobs::siDisableVideo, "true"}},
         [](const TOutputOptions& o) { EXPECT_FALSE(o.DisableVideo); }},
        {"a DVD profile",
         {{jobs::siTargetType, "dvd"}, {jobs::siNormType, "PAL"}},
         [](const TOutputOptions& o) {
             // Target texts match in lower case only ("dvd", "vcd"), and norm texts match in
             // capitals only ("PAL", "NTSC").
             EXPECT_EQ(o.TargetType, TOptionTargetType::ttDVD);
             EXPECT_EQ(o.NormType, TOptionNormType::ntPAL);
         }},
        {"vcd and NTSC",
         {{jobs::siTargetType, "vcd"}, {jobs::siNormType, "NTSC"}},
         [](const TOutputOptions& o) {
             EXPECT_EQ(o.TargetType, TOptionTargetType::ttVCD);
             EXPECT_EQ(o.NormType, TOptionNormType::ntNTSC);
         }},
        {"an unknown target and norm",
         {{jobs::siTargetType, "DVD"}, {jobs::siNormType, "pal"}},
         [](const TOutputOptions& o) {
             // An unrecognised target gives ttIgnore, not the slot's ttSVCD, so only an empty
             // target column keeps the slot's value. An unrecognised norm falls to ntAuto, as an
             // empty one does.
             EXPECT_EQ(o.TargetType, TOptionTargetType::ttIgnore);
             EXPECT_EQ(o.NormType, TOptionNormType::ntAuto);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run::RowTexts row;
        for (const auto& [subItem, text] : c.texts)
            row[subItem] = text;
        // A fresh slot record per case, so one case's writes cannot leak into the next.
        TOutputOptions output = slotRecord();
        run::applyRowSettings(row, output);
        c.check(output);
        // Fields without a column stay as the slot holds them.
        EXPECT_EQ(output.AudioVolume, 256);
        EXPECT_EQ(output.AudioLanguage, "Full");
        // Neither field is set by slotRecord, so these hold the record's defaults, and no column
        // may touch them.
        EXPECT_EQ(output.TimeStart, -1);
        EXPECT_EQ(output.TimeLength, -1);
    }
}

TEST(SubmissionRules, ANumberColumnWithoutANumberNamesTheColumnAndText)
{
    // A word, a unit suffix, an eleven-digit value and a decimal point are each refused. Each
    // passes only if applyRowSettings throws RowSettingsError with a message containing the
    // offending text.
    const std::pair<int, const char*> bad[] = {{jobs::siAudioChannels, "two"},
                                               {jobs::siVideoBitrate, "816 kbps"},
                                               {jobs::siAudioBitrate, "99999999999"},
                                               {jobs::siAudioSampleRate, "44100.0"}};
    for (const auto& [subItem, text] : bad) {
        run::RowTexts row;
        row[subItem] = text;
        TOutputOptions output = slotRecord();
        try {
            run::applyRowSettings(row, output);
            // Reached only when no exception was thrown, which counts as a failure.
            ADD_FAILURE() << text << " was taken as a number";
        } catch (const run::RowSettingsError& error) {
            EXPECT_NE(std::string(error.what()).find(text), std::string::npos) << error.what();
        }
    }
}

TEST(SubmissionRules, OutputPathIsFolderSeparatorName)
{
    // The path is folder, "/", name, joined without normalising: a root folder gives a doubled
    // slash and an empty folder a leading one.
    EXPECT_EQ(run::outputPathOf("/home/u/输出", "clip.avi"), "/home/u/输出/clip.avi");
    EXPECT_EQ(run::outputPathOf("/", "clip.avi"), "//clip.avi");
    EXPECT_EQ(run::outputPathOf("", "clip.avi"), "/clip.avi");
}

}  // namespace
