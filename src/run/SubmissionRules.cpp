#include "run/SubmissionRules.h"

#include <charconv>

namespace run {

namespace {

using engine::TOptionNormType;
using engine::TOptionTargetType;

constexpr const char* kX264 = "libx264";
constexpr const char* kX264Preset = "libx264-default";

// The column's text as a 32-bit signed decimal number (an optional sign,
// then digits only).
int32_t wholeNumber(const RowTexts& row, int subItem, const char* what)
{
    const std::string& text = row[subItem];
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+')
        ++first;
    int32_t value = 0;
    auto [end, error] = std::from_chars(first, last, value);
    if (text.empty() || error != std::errc() || end != last)
        throw RowSettingsError("the " + std::string(what) + " '" + text + "' is not a whole number");
    return value;
}

void setUnlessEmpty(const std::string& text, std::string& field)
{
    if (!text.empty())
        field = text;
}

}  // namespace

void applyRowSettings(const RowTexts& row, engine::TOutputOptions& out)
{
    const std::string& videoCodec = row[jobs::siVideoCodec];
    if (videoCodec == kX264) {
        out.VideoCodec = kX264;
        out.VideoPreset = kX264Preset;
    } else if (!videoCodec.empty()) {
        out.VideoCodec = videoCodec;
        out.VideoPreset.clear();
    }

    const std::string& audioCodec = row[jobs::siAudioCodec];
    if (!audioCodec.empty() && audioCodec != "AUTO")
        out.AudioCodec = audioCodec;

    if (!row[jobs::siAudioChannels].empty())
        out.AudioChannels = wholeNumber(row, jobs::siAudioChannels, "audio channel count");

    out.VideoTag = videoCodec == kX264 ? std::string() : row[jobs::siVideoTag];
    setUnlessEmpty(row[jobs::siFileExt], out.FileExt);
    setUnlessEmpty(row[jobs::siFrameSize], out.FrameSize);

    if (!row[jobs::siVideoBitrate].empty())
        out.VideoBitrate = wholeNumber(row, jobs::siVideoBitrate, "video bit rate");

    setUnlessEmpty(row[jobs::siFrameRate], out.FrameRate);

    const std::string& audioBitrate = row[jobs::siAudioBitrate];
    if (!audioBitrate.empty() && audioBitrate != "-1000" && audioBitrate != "-2000")
        out.AudioBitrate = wholeNumber(row, jobs::siAudioBitrate, "audio bit rate");

    const std::string& sampleRate = row[jobs::siAudioSampleRate];
    if (!sampleRate.empty() && sampleRate != "AUTO")
        out.AudioSampleRate = wholeNumber(row, jobs::siAudioSampleRate, "audio sample rate");

    setUnlessEmpty(row[jobs::siAspectRatio], out.FrameAspectRatio);
    out.DisableVideo = row[jobs::siDisableVideo] == "True";

    const std::string& target = row[jobs::siTargetType];
    if (target == "vcd")
        out.TargetType = TOptionTargetType::ttVCD;
    else if (target == "svcd")
        out.TargetType = TOptionTargetType::ttSVCD;
    else if (target == "dvd")
        out.TargetType = TOptionTargetType::ttDVD;
    else if (!target.empty())
        out.TargetType = TOptionTargetType::ttIgnore;

    const std::string& norm = row[jobs::siNormType];
    out.NormType = norm == "PAL"    ? TOptionNormType::ntPAL
                   : norm == "NTSC" ? TOptionNormType::ntNTSC
                                    : TOptionNormType::ntAuto;
}

std::string outputPathOf(const std::string& folder, const std::string& outputName)
{
    return folder + "/" + outputName;
}

}  // namespace run
