// The window and the command line give a profile's task the same output
// options: a job freshly added under a profile, with its preset choices,
// and submitted gets exactly what quorvinxvid-convert gives a file under
// that profile and those presets. Every profile of the catalogue, with its
// default entries and with the last entry of every list.

#include "jobs/JobList.h"
#include "jobs/NewJob.h"
#include "profiles/Profiles.h"
#include "run/SubmissionRules.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Every field but FileName, which the engine sets from the output path.
std::string described(const engine::TOutputOptions& o)
{
    std::ostringstream text;
    text << "FileExt=" << o.FileExt << " FileFormat=" << o.FileFormat << " VideoCodec=" << o.VideoCodec
         << " VideoPreset=" << o.VideoPreset << " VideoTag=" << o.VideoTag << " VideoFilters=" << o.VideoFilters
         << " FrameSize=" << o.FrameSize << " FrameRate=" << o.FrameRate << " FrameAspectRatio=" << o.FrameAspectRatio
         << " VideoBitrate=" << o.VideoBitrate << " DisableVideo=" << o.DisableVideo << " AudioCodec=" << o.AudioCodec
         << " AudioChannels=" << o.AudioChannels << " AudioSampleRate=" << o.AudioSampleRate
         << " AudioBitrate=" << o.AudioBitrate << " AudioVolume=" << o.AudioVolume << " AudioLanguage=" << o.AudioLanguage
         << " TargetType=" << static_cast<int>(o.TargetType) << " NormType=" << static_cast<int>(o.NormType)
         << " NormDefault=" << static_cast<int>(o.NormDefault) << " TimeStart=" << o.TimeStart
         << " TimeLength=" << o.TimeLength;
    return text.str();
}

// The task options of a job added by the window under the profile with
// these entries, then submitted.
engine::TOutputOptions submittedByTheWindow(int rowProfileNumber, const profiles::PresetIndices& entries)
{
    jobs::JobChoices choices{profiles::fieldsFor(rowProfileNumber, entries), rowProfileNumber,
                             profiles::presetString(entries)};
    choices.fields.Video_OutPutFileName = "/out/clip" + choices.fields.Video_FileExt;
    const jobs::NewJob job = jobs::newJob("/in/clip.mkv", {1000000, 2048}, jobs::TaskLink{0}, choices, ".");
    jobs::JobList list;
    const int row = list.append(job.sourcePath, job.subItems, job.input, job.output);
    return run::taskOutputOptions(list.at(row).subItems, list.optionSlots(), row);
}

profiles::PresetIndices lastEntries(const profiles::ProfilePresets& presets)
{
    profiles::PresetIndices entries;
    for (profiles::PresetList list : profiles::kFillOrder)
        entries[list] = static_cast<int>(profiles::entriesOf(presets.lists[list].family).size()) - 1;
    return entries;
}

TEST(TaskOptions, TheWindowGivesEveryProfileTheOptionsOfTheCommandLine)
{
    for (const profiles::ProfilePresets& presets : profiles::profilePresetsTable()) {
        for (const profiles::PresetIndices& entries : {profiles::defaultIndicesOf(presets), lastEntries(presets)}) {
            const int row = presets.rowProfileNumber;
            SCOPED_TRACE("profile " + std::to_string(row) + ", presets " + profiles::presetString(entries));
            const engine::TOutputOptions commandLine = profiles::taskOutputOptions(profiles::fieldsFor(row, entries));
            EXPECT_EQ(described(submittedByTheWindow(row, entries)), described(commandLine));
        }
    }
}

}  // namespace
