// The texts a job carries: the 24 sub-items of its row (the row profile
// number, the preset string, the settings columns a batch turns into the
// task's output record), the shown texts of the preset lists that become
// the profile fields, and a profile caption the output extension comes
// from. Input: lines; lines 1 to 24 are the sub-items 0 to 23, the next six
// the shown texts in fill order, the next one the caption.
//
// Beyond not crashing: a preset string that reads writes back as itself; a
// row the program fills from a profile's fields (any preset entries the
// lists have) always goes through the batch's rules; refusals are the
// documented exceptions only.

#include "FuzzInput.h"

#include "jobs/JobColumns.h"
#include "jobs/OutputNaming.h"
#include "profiles/Profiles.h"
#include "run/SubmissionRules.h"

#include <charconv>
#include <stdexcept>

namespace {

using profiles::PresetList;

std::optional<int> numberOf(const std::string& text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The row profile number names a profile exactly when decoding and
// encoding it again gives the number back.
std::optional<profiles::ProfileId> checkProfileNumber(const std::string& text)
{
    const std::optional<int> number = numberOf(text);
    if (!number)
        return std::nullopt;
    const std::optional<profiles::ProfileId> profile = profiles::profileOfRowNumber(*number);
    const profiles::ProfileId decoded = profiles::decodeRowProfileNumber(*number);
    FUZZ_CHECK(profile.has_value() == profiles::isValid(decoded));
    if (!profile)
        return std::nullopt;
    FUZZ_CHECK(profiles::rowProfileNumberOf(*profile) == *number);
    FUZZ_CHECK(!profiles::outputExtensionOf(profiles::captionOf(*profile)).empty());
    return profile;
}

// The row a job of this profile and these preset entries gets, through the
// batch's rules.
void checkFilledRow(const profiles::ProfileId& profile, const profiles::PresetIndices& presets)
{
    profiles::ProfileFields fields;
    try {
        fields = profiles::fieldsFor(profiles::rowProfileNumberOf(profile), presets);
    } catch (const std::out_of_range&) {
        return;  // an entry beyond its list
    }
    const engine::TOutputOptions fromFields = profiles::outputOptionsOf(fields);
    run::RowTexts row;
    const profiles::EncodingTexts texts = profiles::encodingTextsOf(fields);
    for (size_t i = 0; i < texts.size(); ++i)
        row[profiles::kFirstEncodingSubItem + i] = texts[i];
    engine::TOutputOptions fromRow;
    run::applyRowSettings(row, fromRow);
    FUZZ_CHECK(fromRow.VideoCodec == fromFields.VideoCodec && fromRow.AudioCodec == fromFields.AudioCodec);
    FUZZ_CHECK(fromRow.DisableVideo == fromFields.DisableVideo);
}

void checkRow(const run::RowTexts& row)
{
    engine::TOutputOptions output;
    try {
        run::applyRowSettings(row, output);
    } catch (const run::RowSettingsError& error) {
        // It names the column; a NUL in the column's text ends what() early.
        FUZZ_CHECK(std::string_view(error.what()).starts_with("the "));
    }

    const std::string& presetText = row[jobs::siPreset];
    const std::optional<profiles::PresetIndices> presets = profiles::parsePresetString(presetText);
    if (presets) {
        FUZZ_CHECK(profiles::presetString(*presets) == presetText.substr(0, 12));
    }
    const std::optional<profiles::ProfileId> profile = checkProfileNumber(row[jobs::siProfileRow]);
    if (profile && presets)
        checkFilledRow(*profile, *presets);

    // A new profile gives the row's output name its extension.
    const std::string& extension = row[jobs::siFileExt];
    const std::string name = jobs::outputFileNameOf(row[jobs::siOutputName], extension);
    FUZZ_CHECK(name.size() >= extension.size() &&
               name.compare(name.size() - extension.size(), extension.size(), extension) == 0);
}

// The shown texts of the six lists become the profile fields, and those
// the output record of a new job.
void checkShownTexts(const std::vector<std::string>& shown)
{
    profiles::ProfileFields fields = profiles::defaultsFor(100);
    for (size_t i = 0; i < shown.size() && i < profiles::kFillOrder.size(); ++i) {
        try {
            profiles::takePresetChoice(fields, profiles::kFillOrder[i], shown[i]);
        } catch (const std::invalid_argument&) {
        }
    }
    try {
        (void)profiles::outputOptionsOf(fields);
    } catch (const std::invalid_argument&) {
        // a sample rate that is no number
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::string> lines = fuzz::split(fuzz::textOf(data, size), '\n');
    run::RowTexts row;
    size_t at = 0;
    for (; at < lines.size() && at < row.size(); ++at)
        row[at] = lines[at];
    checkRow(row);
    std::vector<std::string> shown;
    for (; at < lines.size() && shown.size() < profiles::kFillOrder.size(); ++at)
        shown.push_back(lines[at]);
    checkShownTexts(shown);
    if (at < lines.size())
        (void)profiles::outputExtensionOf(lines[at]);
    return 0;
}
