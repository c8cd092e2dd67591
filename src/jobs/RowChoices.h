#pragma once
// The profile and preset choices in a job's row: what the choices write
// into the selected row, and what selecting a row restores from it. Each
// write function writes its cells in the order given; together with the
// nesting of the handlers that call them, that order is the order in which
// a row changes.

#include "profiles/ProfileFields.h"
#include "profiles/ProfileId.h"
#include "profiles/ProfileLoader.h"
#include "profiles/ProfilePresets.h"

#include <QString>

#include <optional>

namespace jobs {

class JobTable;

// Sub-items 10 to 23, ascending (Load profile).
void writeEncodingTexts(JobTable& table, int row, const profiles::EncodingTexts& texts);

// One preset list's choice: its pair of the preset string (sub-item 9),
// then its column (15 to 20) from the list's field.
void writePresetChoice(JobTable& table, int row, profiles::PresetList list, int entry,
                       const profiles::ProfileFields& fields);

// All six choices at once: the columns 15 to 20 from the fields, then the
// preset string, so that the row converts with the entries the lists show.
void writePresetChoices(JobTable& table, int row, const profiles::ProfileFields& fields, const QString& presetString);

// A new profile: the output name takes its extension (sub-item 2), the row
// its row profile number (sub-item 8).
void writeProfile(JobTable& table, int row, const QString& extension, int rowProfileNumber);

// The choices a row holds: its profile (sub-item 8) and its six preset
// entries (sub-item 9).
struct StoredChoices {
    profiles::ProfileId profile;
    profiles::PresetIndices presets;
};

// Nothing when sub-item 8 names no profile of the catalogue or sub-item 9
// is no preset string.
std::optional<StoredChoices> storedChoicesOf(const JobTable& table, int row);

// The sub-item of a preset list's setting: frame size 15, video bit rate
// 16, frame rate 17, audio bit rate 18, sample rate 19, aspect mode 20.
int columnOf(profiles::PresetList list);

}  // namespace jobs
