#pragma once
// The output options of a new job, built from the current profile fields
// (after Load profile and Take preset choices). Starts from the engine's
// initial values and sets only what the fields give:
//
//   VideoCodec, VideoPreset  "libx264" adds the preset "libx264-default";
//                            nothing when the codec field is empty
//   AudioCodec               unless empty or "AUTO"
//   AudioChannels            unless empty
//   AudioSampleRate          unless empty or "AUTO"
//   AudioBitrate             unless -1000
//   AudioVolume              always
//   FrameSize, FrameRate, FrameAspectRatio, VideoTag, FileFormat,
//   VideoFilters             each unless empty
//   VideoBitrate             unless -1000
//   DisableVideo             always
//   TargetType               "vcd", "svcd", "dvd", other text: ignore;
//                            nothing when the field is empty
//   NormType                 "PAL", "NTSC", otherwise automatic
//
// FileName stays empty (the engine fills it when the output is attached)
// and FileExt is not set here: the container extension travels in the job
// row and is applied when the batch is submitted. Start time and length
// stay unset, so the whole source is converted.

//
// A job's task gets more than that: when the batch starts, the job's
// encoding texts (the row's sub-items 10 to 23, EncodingTexts) are written
// over this record by applyEncodingTexts. That one function makes every
// task's options, the window's (from its rows) and the command line's
// (through taskOutputOptions, from the profile's fields), so both convert
// a profile alike.

#include "engine/TaskRecords.h"
#include "profiles/ProfileFields.h"
#include "profiles/ProfileLoader.h"

#include <stdexcept>

namespace profiles {

// Throws std::invalid_argument, naming the field and its text, when a
// number field (channels, sample rate, volume) does not hold a number.
engine::TOutputOptions outputOptionsOf(const ProfileFields& fields);

// An encoding text that must hold a whole number holds something else.
class EncodingTextError : public std::invalid_argument {
public:
    EncodingTextError(const std::string& message, std::string text) : std::invalid_argument(message), text_(std::move(text))
    {
    }
    // The text that is not a number.
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// Writes a job's encoding texts into its output record; a text that means
// "not set" leaves the record's value in place:
//   video codec     empty: codec and preset kept; "libx264" (exactly):
//                   preset "libx264-default"; any other: no preset
//   audio codec     empty or "AUTO": kept
//   channels        empty: kept
//   codec tag       always set: empty for "libx264" as the video codec
//   extension, frame size, frame rate, aspect: empty: kept
//   video bit rate  empty: kept; "-1000" reaches the engine as -1000
//   audio bit rate  empty, "-1000" or "-2000": kept
//   sample rate     empty or "AUTO": kept
//   no video        always set: "True" (exactly) means no video
//   disc target     empty: kept; "vcd", "svcd", "dvd"; anything else: none
//   norm            always set: "PAL", "NTSC"; anything else: automatic
// Texts are compared exactly, case included. Throws EncodingTextError
// naming the setting and its text when a number text (channels, the bit
// rates, sample rate) holds no 32-bit decimal number; `output` may then be
// partly written.
void applyEncodingTexts(const EncodingTexts& texts, engine::TOutputOptions& output);

// The output options of the task of a job added under `fields` (after
// Load profile and Take preset choices) and submitted as it was added:
// outputOptionsOf, then applyEncodingTexts of its encoding texts, with no
// audio language. FileName stays empty. Throws as those two do.
engine::TOutputOptions taskOutputOptions(const ProfileFields& fields);

// "vcd", "svcd", "dvd": the disc target; any other text: ttIgnore.
engine::TOptionTargetType targetTypeOf(const std::string& text);

// "PAL", "NTSC"; any other text: ntAuto.
engine::TOptionNormType normTypeOf(const std::string& text);

}  // namespace profiles
