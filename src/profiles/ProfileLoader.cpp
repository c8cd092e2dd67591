/*
 * Fills a ProfileFields record from a profile's encoding settings and turns such a record into the
 * texts of EncodingTexts. loadProfile resolves the id to its code and settings, resets the record,
 * copies the settings in, optionally asks the caller for an output path, and returns
 * encodingTextsOf of the result. Both lookups run before the reset, so a throwing call leaves the
 * record as it was.
 */
#include "profiles/ProfileLoader.h"

#include <stdexcept>

#include "profiles/EncodingSettings.h"

namespace profiles {

// Everything returns to a default-constructed ProfileFields except Video_AddFileName, which is
// moved over, and All_Trant_Number, which is copied.
void resetFields(ProfileFields& fields)
{
    ProfileFields initial;
    initial.Video_AddFileName = std::move(fields.Video_AddFileName);
    initial.All_Trant_Number = fields.All_Trant_Number;
    fields = std::move(initial);
}

EncodingTexts loadProfile(ProfileFields& fields, ProfileId id, const OutputPathFor& outputPathFor)
{
    const int code = profileCodeOf(id);  // throws for an invalid id
    // The settings are found by row profile number, not by id; a number without settings throws
    // std::logic_error before `fields` is touched.
    const EncodingSettings* settings = encodingSettingsOf(rowProfileNumberOf(id));
    if (settings == nullptr) {
        throw std::logic_error("profile " + std::to_string(rowProfileNumberOf(id)) + " has no encoding settings");
    }

    resetFields(fields);
    fields.All_Trant_Number = code;
    fields.Video_DisableVideo = false;

    fields.Video_FileExt = settings->fileExt;
    fields.Video_VideoCodec = settings->videoCodec;
    fields.Video_VideoTag = settings->videoTag;
    fields.Video_FrameSize = settings->frameSize;
    fields.Video_FrameRate = settings->frameRate;
    fields.Video_FrameAspectRatio = settings->aspect;
    fields.Video_VideoBitrate = settings->videoBitrate;
    fields.Video_AudioCodec = settings->audioCodec;
    fields.Video_AudioChannels = settings->audioChannels;
    fields.Video_AudioSampleRate = settings->sampleRate;
    fields.Video_AudioBitrate = settings->audioBitrate;
    fields.Video_TargetType = settings->targetType;
    fields.Video_NormType = settings->normType;
    fields.Video_DisableVideo = settings->noVideo;
    fields.Video_AudioVolume = "256";
    // Without a callback the output file name keeps its reset value; the callback is given
    // settings->ext, not fileExt.
    if (outputPathFor)
        fields.Video_OutPutFileName = outputPathFor(std::string(settings->ext));

    return encodingTextsOf(fields);
}

// Bit rates become decimal text (1500 gives "1500") and the video flag becomes "True" or "False";
// the values are placed by position, so this order must follow the members of EncodingTexts.
EncodingTexts encodingTextsOf(const ProfileFields& f)
{
    return {f.Video_VideoCodec,
            f.Video_AudioCodec,
            f.Video_AudioChannels,
            f.Video_VideoTag,
            f.Video_FileExt,
            f.Video_FrameSize,
            std::to_string(f.Video_VideoBitrate),
            f.Video_FrameRate,
            std::to_string(f.Video_AudioBitrate),
            f.Video_AudioSampleRate,
            f.Video_FrameAspectRatio,
            f.Video_DisableVideo ? "True" : "False",
            f.Video_TargetType,
            f.Video_NormType};
}

}  // namespace profiles
