/*
 * Turns profile fields into the engine's output options in two passes over one record.
 * outputOptionsOf starts from a default TOutputOptions and copies the fields that are set.
 * applyEncodingTexts then writes a job's encoding texts over that record, reading each text by its
 * position. taskOutputOptions runs both passes in that order and drops the audio language. Number
 * texts are parsed strictly by int32Of: a bad one throws std::invalid_argument in the first pass
 * and EncodingTextError, which keeps the text, in the second.
 */
#include "profiles/OutputOptionsBuilder.h"

#include <charconv>
#include <optional>

namespace profiles {

namespace {

constexpr const char* kX264 = "libx264";
constexpr const char* kX264Preset = "libx264-default";

// The codec and its preset: "libx264" brings its default preset, any other
// codec none.
void setVideoCodec(engine::TOutputOptions& o, const std::string& codec)
{
    o.VideoCodec = codec;
    // The match is exact, so "LIBX264" or "libx264 " gets no preset; a new codec always replaces
    // any earlier preset.
    o.VideoPreset = codec == kX264 ? kX264Preset : "";
}

// A text as a 32-bit signed decimal number: an optional sign, then digits
// only.
std::optional<int32_t> int32Of(const std::string& text)
{
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // std::from_chars takes a minus sign but not a plus, so one leading '+' is skipped here:
    // "+48000" gives 48000, while "++1", "+" and " 1" fail.
    if (first != last && *first == '+')
        ++first;
    int32_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // Empty text, a value beyond int32_t (from_chars reports result_out_of_range) and trailing
    // characters such as "44100Hz" all give nothing.
    if (text.empty() || error != std::errc() || end != last)
        return std::nullopt;
    return value;
}

int32_t wholeNumber(const std::string& text, const char* what)
{
    if (const std::optional<int32_t> value = int32Of(text))
        return *value;
    throw EncodingTextError("the " + std::string(what) + " '" + text + "' is not a whole number", text);
}

void setUnlessEmpty(const std::string& text, std::string& field)
{
    if (!text.empty())
        field = text;
}

// The positions in EncodingTexts (sub-items 10 to 23 of a job row).
enum EncodingText : int {
    etVideoCodec,
    etAudioCodec,
    etAudioChannels,
    etVideoTag,
    etFileExt,
    etFrameSize,
    etVideoBitrate,
    etFrameRate,
    etAudioBitrate,
    etAudioSampleRate,
    etAspectRatio,
    etDisableVideo,
    etTargetType,
    etNormType,
};

// Parses the same way as wholeNumber but throws a plain std::invalid_argument, which is what
// outputOptionsOf promises.
int32_t numberField(const char* name, const std::string& text)
{
    if (const std::optional<int32_t> value = int32Of(text))
        return *value;
    throw std::invalid_argument(std::string(name) + " \"" + text + "\" is not a number");
}

}  // namespace

engine::TOptionTargetType targetTypeOf(const std::string& text)
{
    if (text == "vcd")
        return engine::TOptionTargetType::ttVCD;
    if (text == "svcd")
        return engine::TOptionTargetType::ttSVCD;
    if (text == "dvd")
        return engine::TOptionTargetType::ttDVD;
    return engine::TOptionTargetType::ttIgnore;
}

engine::TOptionNormType normTypeOf(const std::string& text)
{
    if (text == "PAL")
        return engine::TOptionNormType::ntPAL;
    if (text == "NTSC")
        return engine::TOptionNormType::ntNTSC;
    return engine::TOptionNormType::ntAuto;
}

engine::TOutputOptions outputOptionsOf(const ProfileFields& f)
{
    engine::TOutputOptions o;
    if (!f.Video_VideoCodec.empty())
        setVideoCodec(o, f.Video_VideoCodec);
    if (!f.Video_AudioCodec.empty() && f.Video_AudioCodec != "AUTO")
        o.AudioCodec = f.Video_AudioCodec;
    if (!f.Video_AudioChannels.empty())
        o.AudioChannels = numberField("Video_AudioChannels", f.Video_AudioChannels);
    if (!f.Video_AudioSampleRate.empty() && f.Video_AudioSampleRate != "AUTO") {
        o.AudioSampleRate = numberField("Video_AudioSampleRate", f.Video_AudioSampleRate);
    }
    // Only -1000 leaves the engine's value; any other number, including the -1 of an unset field,
    // is copied unchanged.
    if (f.Video_AudioBitrate != -1000)
        o.AudioBitrate = f.Video_AudioBitrate;
    // Parsed even when the field is empty, so an empty volume throws; the Reset value "256" gives
    // 256.
    o.AudioVolume = numberField("Video_AudioVolume", f.Video_AudioVolume);
    if (!f.Video_FrameSize.empty())
        o.FrameSize = f.Video_FrameSize;
    if (!f.Video_FrameRate.empty())
        o.FrameRate = f.Video_FrameRate;
    if (!f.Video_FrameAspectRatio.empty())
        o.FrameAspectRatio = f.Video_FrameAspectRatio;
    if (f.Video_VideoBitrate != -1000)
        o.VideoBitrate = f.Video_VideoBitrate;
    if (!f.Video_VideoTag.empty())
        o.VideoTag = f.Video_VideoTag;
    if (!f.Video_FileFormat.empty())
        o.FileFormat = f.Video_FileFormat;
    if (!f.Video_VideoFilters.empty())
        o.VideoFilters = f.Video_VideoFilters;
    o.DisableVideo = f.Video_DisableVideo;
    if (!f.Video_TargetType.empty())
        o.TargetType = targetTypeOf(f.Video_TargetType);
    // Unlike TargetType, the norm is always written: an empty field gives ntAuto.
    o.NormType = normTypeOf(f.Video_NormType);
    return o;
}

void applyEncodingTexts(const EncodingTexts& texts, engine::TOutputOptions& out)
{
    // Each slot is read by its EncodingText position, so the enum order must match the order of
    // the texts.
    const std::string& videoCodec = texts[etVideoCodec];
    if (!videoCodec.empty())
        setVideoCodec(out, videoCodec);

    const std::string& audioCodec = texts[etAudioCodec];
    if (!audioCodec.empty() && audioCodec != "AUTO")
        out.AudioCodec = audioCodec;

    if (!texts[etAudioChannels].empty())
        out.AudioChannels = wholeNumber(texts[etAudioChannels], "audio channel count");

    // The check uses this call's codec text, not the record: an empty codec text keeps an earlier
    // "libx264" and still copies the tag text.
    out.VideoTag = videoCodec == kX264 ? std::string() : texts[etVideoTag];
    setUnlessEmpty(texts[etFileExt], out.FileExt);
    setUnlessEmpty(texts[etFrameSize], out.FrameSize);

    if (!texts[etVideoBitrate].empty())
        out.VideoBitrate = wholeNumber(texts[etVideoBitrate], "video bit rate");

    setUnlessEmpty(texts[etFrameRate], out.FrameRate);

    const std::string& audioBitrate = texts[etAudioBitrate];
    // The two sentinels are compared as text; "-1" or "-999" is parsed and written.
    if (!audioBitrate.empty() && audioBitrate != "-1000" && audioBitrate != "-2000")
        out.AudioBitrate = wholeNumber(audioBitrate, "audio bit rate");

    const std::string& sampleRate = texts[etAudioSampleRate];
    if (!sampleRate.empty() && sampleRate != "AUTO")
        out.AudioSampleRate = wholeNumber(sampleRate, "audio sample rate");

    setUnlessEmpty(texts[etAspectRatio], out.FrameAspectRatio);
    out.DisableVideo = texts[etDisableVideo] == "True";
    if (!texts[etTargetType].empty())
        out.TargetType = targetTypeOf(texts[etTargetType]);
    out.NormType = normTypeOf(texts[etNormType]);
}

engine::TOutputOptions taskOutputOptions(const ProfileFields& fields)
{
    // The encoding texts must come second so that they override the fields, and the audio language
    // is cleared last so that neither pass can set it.
    engine::TOutputOptions options = outputOptionsOf(fields);
    applyEncodingTexts(encodingTextsOf(fields), options);
    options.AudioLanguage.clear();
    return options;
}

}  // namespace profiles
