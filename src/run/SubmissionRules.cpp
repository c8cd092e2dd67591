/*
 * Turns a job row's settings columns into its task's output record, and joins the folder and name
 * into the output path.
 */
#include "run/SubmissionRules.h"

#include "profiles/OutputOptionsBuilder.h"

#include <algorithm>

namespace run {

void applyRowSettings(const RowTexts& row, engine::TOutputOptions& out)
{
    profiles::EncodingTexts texts;
    // The encoding columns are the texts.size() sub-items starting at kFirstEncodingSubItem. The
    // builder's error is rethrown as RowSettingsError with the same message and text.
    std::copy_n(row.begin() + profiles::kFirstEncodingSubItem, texts.size(), texts.begin());
    try {
        profiles::applyEncodingTexts(texts, out);
    } catch (const profiles::EncodingTextError& error) {
        throw RowSettingsError(error.what(), error.text());
    }
}

engine::TOutputOptions taskOutputOptions(const RowTexts& row, jobs::OptionSlots& slots, int slot)
{
    applyRowSettings(row, slots.output(slot));
    return slots.forEngine(slot);
}

std::string outputPathOf(const std::string& folder, const std::string& outputName)
{
    return folder + "/" + outputName;
}

}  // namespace run
