#pragma once
// The four progress columns of a running job, from the engine's progress
// figures:
//   sub-item 3  whole percent of the source converted, "N/A" when the
//               source tells no duration; not capped, so 101% can show
//               just before the end writes "100%"
//   sub-item 4  encoding speed in frames per second; none while it is 0
//               (the column keeps its last text)
//   sub-item 5  media time converted, "hh:mm:ss"
//   sub-item 6  output size so far, "12.35MB"

#include "engine/TaskRecords.h"

#include <optional>
#include <string>
#include <string_view>

namespace run {

struct ProgressTexts {
    std::string percent;
    std::optional<std::string> speed;
    std::string time;
    std::string size;
};

// `decimalSeparator` is the user's locale's, for the size.
ProgressTexts progressTexts(const engine::TProgressInfo& progress, std::string_view decimalSeparator);

}  // namespace run
