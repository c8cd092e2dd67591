#pragma once
// What a job row makes of its engine task when a batch starts: the output
// record built from the row's settings columns (sub-items 10 to 23) over
// the record its option slot holds, and the output path.
//
// A column whose text means "not set" leaves the slot's value in place:
//   10 video codec     empty: codec and preset kept; "libx264" (exactly):
//                      preset "libx264-default"; any other: no preset
//   11 audio codec     empty or "AUTO": kept
//   12 channels        empty: kept
//   13 codec tag       always set: empty for "libx264" in column 10
//   14 extension, 15 frame size, 17 frame rate, 20 aspect: empty: kept
//   16 video bit rate  empty: kept; "-1000" reaches the engine as -1000
//   18 audio bit rate  empty, "-1000" or "-2000": kept
//   19 sample rate     empty or "AUTO": kept
//   21 no video        always set: "True" (exactly) means no video
//   22 disc target     empty: kept; "vcd", "svcd", "dvd"; anything else: none
//   23 norm            always set: "PAL", "NTSC"; anything else: automatic
// Texts are compared exactly, case included.

#include "engine/TaskRecords.h"
#include "jobs/JobColumns.h"

#include <array>
#include <stdexcept>
#include <string>

namespace run {

// The 24 sub-item texts of a job row, by sub-item number.
using RowTexts = std::array<std::string, jobs::kSubItemCount>;

// A column that must hold a whole number holds something else.
class RowSettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes the row's settings into `output`, column 10 first. Throws
// RowSettingsError naming the column and its text when a number column
// (12, 16, 18, 19) holds no 32-bit decimal number; `output` may then be
// partly written.
void applyRowSettings(const RowTexts& row, engine::TOutputOptions& output);

// The output folder, one separator, the output name; nothing is trimmed.
std::string outputPathOf(const std::string& folder, const std::string& outputName);

}  // namespace run
