/*
 * Maps each of the six preset lists to its sub-item column and its profile field, and writes or
 * reads a row's profile number, preset string and encoding texts through JobTable. The preset
 * string holds one two-digit pair per list, in the order kPresetStringOrder gives.
 * writePresetChoice validates the whole string with parsePresetString before it replaces a pair.
 */
#include "jobs/RowChoices.h"

#include "jobs/JobColumns.h"
#include "jobs/JobTable.h"
#include "jobs/OutputNaming.h"

#include <stdexcept>
#include <string>

namespace jobs {

namespace {

using profiles::PresetList;

// The text of a list's field as its column holds it: bit rates in decimal.
QString fieldText(const profiles::ProfileFields& f, PresetList list)
{
    switch (list) {
    case PresetList::FrameSize: return QString::fromStdString(f.Video_FrameSize);
    case PresetList::VideoBitrate: return QString::number(f.Video_VideoBitrate);
    case PresetList::FrameRate: return QString::fromStdString(f.Video_FrameRate);
    case PresetList::AudioBitrate: return QString::number(f.Video_AudioBitrate);
    case PresetList::SampleRate: return QString::fromStdString(f.Video_AudioSampleRate);
    case PresetList::AspectMode: return QString::fromStdString(f.Video_FrameAspectRatio);
    }
    // Reached only for a value outside the enum's named ones.
    throw std::invalid_argument("unknown preset list " + std::to_string(static_cast<int>(list)));
}

// The position of a list's pair in the preset string.
int pairPosition(PresetList list)
{
    for (std::size_t i = 0; i < profiles::kPresetStringOrder.size(); ++i) {
        if (profiles::kPresetStringOrder[i] == list)
            return static_cast<int>(2 * i);
    }
    throw std::invalid_argument("unknown preset list " + std::to_string(static_cast<int>(list)));
}

}  // namespace

int columnOf(PresetList list)
{
    switch (list) {
    case PresetList::FrameSize: return siFrameSize;
    case PresetList::VideoBitrate: return siVideoBitrate;
    case PresetList::FrameRate: return siFrameRate;
    case PresetList::AudioBitrate: return siAudioBitrate;
    case PresetList::SampleRate: return siAudioSampleRate;
    case PresetList::AspectMode: return siAspectRatio;
    }
    throw std::invalid_argument("unknown preset list " + std::to_string(static_cast<int>(list)));
}

std::optional<StoredChoices> storedChoicesOf(const JobTable& table, int row)
{
    bool isNumber = false;
    // Text that is no number gives 0 here, and profileOfRowNumber(0) is still looked up. isNumber
    // turns that case into nothing below.
    const int number = table.subItem(row, siProfileRow).toInt(&isNumber);
    const std::optional<profiles::ProfileId> profile = profiles::profileOfRowNumber(number);
    const std::optional<profiles::PresetIndices> presets = profiles::parsePresetString(
        table.subItem(row, siPreset).toStdString());
    if (!isNumber || !profile || !presets)
        return std::nullopt;
    return StoredChoices{*profile, *presets};
}

void writeEncodingTexts(JobTable& table, int row, const profiles::EncodingTexts& texts)
{
    for (int i = 0; i < static_cast<int>(texts.size()); ++i)
        table.setSubItem(row, profiles::kFirstEncodingSubItem + i, QString::fromStdString(texts[i]));
}

void writePresetChoice(JobTable& table, int row, PresetList list, int entry, const profiles::ProfileFields& fields)
{
    QString preset = table.subItem(row, siPreset);
    // entry must fit its two-character pair. A string that does not parse is refused before
    // anything changes, so no cell has been written when this throws.
    if (!profiles::parsePresetString(preset.toStdString()) || entry < 0 || entry > 99)
        throw std::invalid_argument("job " + std::to_string(row + 1) + ": cannot write entry " + std::to_string(entry) +
                                    " into the preset string '" + preset.toStdString() + "'");
    // For example, entry 7 becomes "07" and replaces the two characters at the list's position.
    preset.replace(pairPosition(list), 2, QStringLiteral("%1").arg(entry, 2, 10, QLatin1Char('0')));
    table.setSubItem(row, siPreset, preset);
    table.setSubItem(row, columnOf(list), fieldText(fields, list));
}

void writePresetChoices(JobTable& table, int row, const profiles::ProfileFields& fields, const QString& presetString)
{
    // The fill order is the column order, 15 to 20.
    for (PresetList list : profiles::kFillOrder)
        table.setSubItem(row, columnOf(list), fieldText(fields, list));
    table.setSubItem(row, siPreset, presetString);
}

void writeProfile(JobTable& table, int row, const QString& extension, int rowProfileNumber)
{
    // Replaces the part after the last dot of the current name: "clip.mp4" with ".mkv" gives
    // "clip.mkv".
    const std::string name = outputFileNameOf(table.subItem(row, siOutputName).toStdString(), extension.toStdString());
    table.setSubItem(row, siOutputName, QString::fromStdString(name));
    table.setSubItem(row, siProfileRow, QString::number(rowProfileNumber));
}

}  // namespace jobs
