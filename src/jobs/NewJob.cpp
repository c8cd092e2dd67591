/*
 * Builds a NewJob from a probed source and the window's choices. It fills the row's sub-item
 * texts, copies the profile's encoding texts into their run of columns, and builds the output
 * record from the same profile fields, with the profile's output path as its file name.
 */
#include "jobs/NewJob.h"

#include "jobs/DisplayTexts.h"
#include "jobs/OutputNaming.h"
#include "profiles/OutputOptionsBuilder.h"
#include "profiles/ProfileLoader.h"

#include <algorithm>
#include <limits>

namespace jobs {

namespace {

std::string durationText(int64_t durationUs)
{
    if (durationUs <= 0)
        return "N/A";
    // Microseconds become whole seconds, capped at the int32_t maximum so the cast cannot wrap.
    // For example, 90,500,000 µs gives 90 seconds.
    const int64_t seconds = std::min<int64_t>(durationUs / 1000000, std::numeric_limits<int32_t>::max());
    return secToDate(static_cast<int32_t>(seconds));
}

}  // namespace

NewJob newJob(const std::string& sourcePath, const SourceFacts& facts, TaskLink task, const JobChoices& choices,
              std::string_view decimalSeparator)
{
    const profiles::ProfileFields& fields = choices.fields;
    NewJob job;
    job.sourcePath = sourcePath;
    job.facts = {facts.durationUs, task};

    auto& cells = job.subItems;
    cells[siDuration] = durationText(facts.durationUs);
    cells[siSourceSize] = megabyteText(facts.fileSize, decimalSeparator);
    cells[siOutputName] = fileNameOf(fields.Video_OutPutFileName);
    cells[siProfileRow] = std::to_string(choices.rowProfileNumber);
    cells[siPreset] = choices.presetString;
    const profiles::EncodingTexts encoding = profiles::encodingTextsOf(fields);
    // The encoding texts fill consecutive cells from kFirstEncodingSubItem on. Cells written
    // nowhere here stay empty strings.
    std::copy(encoding.begin(), encoding.end(), cells.begin() + profiles::kFirstEncodingSubItem);

    job.input.FileName = sourcePath;
    job.output = profiles::outputOptionsOf(fields);
    job.output.FileName = fields.Video_OutPutFileName;
    return job;
}

}  // namespace jobs
