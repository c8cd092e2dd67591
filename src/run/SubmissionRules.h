#pragma once
// What a job row makes of its engine task when a batch starts: the output
// record built from the row's settings columns (sub-items 10 to 23) over
// the record its option slot holds, by the rules of
// profiles::applyEncodingTexts (OutputOptionsBuilder.h), the same that
// make the command line's tasks; and the output path.

#include "engine/TaskRecords.h"
#include "jobs/JobColumns.h"
#include "jobs/OptionSlots.h"

#include <array>
#include <stdexcept>
#include <string>

namespace run {

// The 24 sub-item texts of a job row, by sub-item number.
using RowTexts = std::array<std::string, jobs::kSubItemCount>;

// A column that must hold a whole number holds something else.
class RowSettingsError : public std::runtime_error {
public:
    RowSettingsError(const std::string& message, std::string text) : std::runtime_error(message), text_(std::move(text)) {}
    // The column's text that is not a number.
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// Writes the row's settings into `output`, column 10 first. Throws
// RowSettingsError naming the column and its text when a number column
// (12, 16, 18, 19) holds no 32-bit decimal number; `output` may then be
// partly written.
void applyRowSettings(const RowTexts& row, engine::TOutputOptions& output);

// The record the task of a row gets: the row's settings written into the
// output record of its option slot `slot` (which keeps them), as the
// engine gets it (OptionSlots::forEngine). Throws as applyRowSettings.
engine::TOutputOptions taskOutputOptions(const RowTexts& row, jobs::OptionSlots& slots, int slot);

// The output folder, one separator, the output name; nothing is trimmed.
std::string outputPathOf(const std::string& folder, const std::string& outputName);

}  // namespace run
