/*
 * Builds the ProfileFields of a job row from its row profile number and the preset entries chosen
 * for it. presetsFor checks the number against both the profile list and the preset table.
 * presetTextsOf turns the chosen numbers into list texts, and fieldsFor loads the profile before
 * handing those texts to takePresetChoices. defaultsFor does the same with the table's default
 * entries.
 */
#include "profiles/Profiles.h"

#include <stdexcept>

namespace profiles {

const ProfilePresets& presetsFor(int rowProfileNumber)
{
    // The number must be known as a profile and also have a preset row; if either lookup fails,
    // std::invalid_argument is thrown.
    const ProfilePresets* presets = profileOfRowNumber(rowProfileNumber) ? profilePresetsOf(rowProfileNumber) : nullptr;
    if (presets == nullptr) {
        throw std::invalid_argument("no profile has the row number " + std::to_string(rowProfileNumber));
    }
    return *presets;
}

PresetTexts presetTextsOf(const ProfilePresets& presets, const PresetIndices& chosen)
{
    PresetTexts texts;
    for (PresetList list : kFillOrder) {
        const auto entries = entriesOf(presets.lists[list].family);
        const int n = chosen[list];
        // With a family of five entries, choosing 5 throws "the ... list has no entry 5 (it has
        // 5)"; any failure leaves no texts returned.
        if (n < 0 || n >= static_cast<int>(entries.size())) {
            throw std::out_of_range("the " + std::string(nameOf(list)) + " list has no entry " + std::to_string(n) +
                                    " (it has " + std::to_string(entries.size()) + ")");
        }
        texts[list] = std::string(entries[n]);
    }
    return texts;
}

ProfileFields fieldsFor(int rowProfileNumber, const PresetIndices& chosen)
{
    // Validated first, so a bad number throws before loadProfile runs.
    const ProfilePresets& presets = presetsFor(rowProfileNumber);
    ProfileFields fields;
    loadProfile(fields, decodeRowProfileNumber(rowProfileNumber));
    takePresetChoices(fields, presetTextsOf(presets, chosen));
    return fields;
}

ProfileFields defaultsFor(int rowProfileNumber)
{
    return fieldsFor(rowProfileNumber, defaultIndicesOf(presetsFor(rowProfileNumber)));
}

}  // namespace profiles
