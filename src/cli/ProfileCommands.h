#pragma once
// The catalogue commands of quorvinxvid-convert, and the profile choice
// (row profile number and preset options) that the conversion command
// shares with them.
//
//   --list-profiles
//       one line per profile in selector order, tab-separated: row profile
//       number, profile code, output extension, category, caption
//   --show-profile ROW [preset options]
//       the current profile fields after Load profile and Take preset
//       choices, one Name=value line each, then Preset= the preset string
//
// Preset options choose entries by their text in the profile's lists:
//   --frame-size 320*240   --video-bitrate "528 kbps"   --frame-rate 25.00
//   --audio-bitrate "128 kbps"   --sample-rate 44100   --aspect 普通视频4:3模式
// A list that is not named keeps its default entry.

#include <iosfwd>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "cli/ExitStatus.h"
#include "profiles/ProfilePresets.h"

namespace cli {

// Bad command-line input; the message names the valid choices.
class ArgumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The option that chooses an entry of one preset list, and an entry of
// the default profile's list to show in examples.
struct PresetOption {
    std::string_view option;
    profiles::PresetList list;
    std::string_view example;
};

// In the order the usage text lists them.
std::span<const PresetOption> presetOptions();

// The texts given with the preset options; a list not named has none.
using PresetChoices = profiles::PerPresetList<std::optional<std::string>>;

struct ProfileChoice {
    int rowProfileNumber = 0;
    profiles::PresetIndices presets;  // chosen entry numbers
};

// The profile of ROW with the entries chosen by text, the others at their
// defaults. Throws ArgumentError for an unknown row or a text that is not
// in its list; the message names the valid ones.
ProfileChoice profileChoiceOf(const std::string& rowText, const PresetChoices& texts);

int listProfiles(std::ostream& out);
int showProfile(const ProfileChoice& choice, std::ostream& out);

}  // namespace cli
