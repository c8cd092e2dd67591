/*
 * Turns a profile's row number and the texts of the preset options into a ProfileChoice, and
 * prints the profile table and the fields of one choice. profileChoiceOf checks the row through
 * rowNumberOf and starts from the profile's default preset indices. It then replaces the entry of
 * each list whose option was given, looking the text up in that list's family. A bad row or text
 * throws ArgumentError, whose message lists the valid values. kPresetOptions pairs each preset
 * option with its list, and it is exposed through presetOptions.
 */
#include "cli/ProfileCommands.h"

#include <iostream>

#include "profiles/Categories.h"
#include "profiles/FieldTexts.h"
#include "profiles/Profiles.h"

namespace cli {

namespace {

using profiles::PresetList;

// clang-format off
constexpr PresetOption kPresetOptions[] = {
    {"--frame-size", PresetList::FrameSize, "320*240"},
    {"--video-bitrate", PresetList::VideoBitrate, "528 kbps"},
    {"--frame-rate", PresetList::FrameRate, "25.00"},
    {"--audio-bitrate", PresetList::AudioBitrate, "128 kbps"},
    {"--sample-rate", PresetList::SampleRate, "44100"},
    {"--aspect", PresetList::AspectMode, "普通视频4:3模式"},
};
// clang-format on

// "100-106, 200-206, ..., 1100-1103"
std::string validRowNumbers()
{
    // For each category, the first and the last row number come from the profile indices 0 and
    // size-1 of that category.
    std::string text;
    const auto cats = profiles::categories();
    for (int c = 0; c < static_cast<int>(cats.size()); ++c) {
        const int first = profiles::rowProfileNumberOf({c, 0});
        const int last = profiles::rowProfileNumberOf({c, static_cast<int>(cats[c].profileCaptions.size()) - 1});
        if (!text.empty())
            text += ", ";
        text += std::to_string(first) + "-" + std::to_string(last);
    }
    return text;
}

int rowNumberOf(const std::string& text)
{
    std::size_t used = 0;
    int row = 0;
    // std::stoi throws on text with no number and on values out of the range of int; both cases
    // reset used to 0, so they end in the same error.
    try {
        row = std::stoi(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // The check used != text.size() rejects trailing characters such as "100x". std::stoi itself
    // skips leading blanks and accepts a sign, so " 100" and "+100" pass this check.
    if (used == 0 || used != text.size() || !profiles::profileOfRowNumber(row)) {
        throw ArgumentError("no profile has the row number '" + text + "'; valid row numbers: " + validRowNumbers());
    }
    return row;
}

std::string quotedEntries(profiles::Family family)
{
    std::string text;
    for (std::string_view entry : profiles::entriesOf(family)) {
        if (!text.empty())
            text += ", ";
        text += "\"" + std::string(entry) + "\"";
    }
    return text;
}

}  // namespace

std::span<const PresetOption> presetOptions()
{
    return kPresetOptions;
}

ProfileChoice profileChoiceOf(const std::string& rowText, const PresetChoices& texts)
{
    ProfileChoice choice;
    choice.rowProfileNumber = rowNumberOf(rowText);
    // The reference supplies both the default indices and, per list, the family used to look up
    // each text.
    const profiles::ProfilePresets& presets = profiles::presetsFor(choice.rowProfileNumber);
    choice.presets = profiles::defaultIndicesOf(presets);

    for (const PresetOption& option : kPresetOptions) {
        // texts is indexed by PresetList; an empty optional means the option was not given, and
        // the default entry stays.
        const std::optional<std::string>& text = texts[option.list];
        if (!text)
            continue;
        // The family comes from this profile's own list, so the same text can be valid for one
        // profile and rejected for another.
        const profiles::Family family = presets.lists[option.list].family;
        const auto entry = profiles::entryNumberOf(family, *text);
        if (!entry) {
            throw ArgumentError(std::string(option.option) + " \"" + *text + "\" is not in the " +
                                std::string(nameOf(option.list)) + " list of profile " +
                                std::to_string(choice.rowProfileNumber) + "; valid entries: " + quotedEntries(family));
        }
        choice.presets[option.list] = *entry;
    }
    return choice;
}

int listProfiles(std::ostream& out)
{
    const auto cats = profiles::categories();
    // Each line holds five tab-separated columns: the row number, the code, the extension, the
    // category caption and the profile caption. Tabs let a script cut the columns apart or grep
    // them.
    for (profiles::ProfileId id : profiles::allProfiles()) {
        const std::string_view caption = profiles::captionOf(id);
        out << profiles::rowProfileNumberOf(id) << '\t' << profiles::profileCodeOf(id) << '\t'
            << profiles::outputExtensionOf(caption) << '\t' << cats[id.categoryIndex].caption << '\t' << caption << '\n';
    }
    return ExitOk;
}

int showProfile(const ProfileChoice& choice, std::ostream& out)
{
    const profiles::ProfileFields fields = profiles::fieldsFor(choice.rowProfileNumber, choice.presets);
    for (const auto& [name, value] : profiles::fieldTextsOf(fields))
        out << name << '=' << value << '\n';
    // The Preset line comes last, after all the field lines.
    out << "Preset=" << profiles::presetString(choice.presets) << '\n';
    return ExitOk;
}

}  // namespace cli
