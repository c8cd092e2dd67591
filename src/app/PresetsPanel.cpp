/*
 * Builds the six labelled preset lists in display order, keeps them by PresetList in lists_, and
 * turns each list's shownTextChanged into listChanged for that list; fill and chooseEntries drive
 * the lists, while shownTexts, chosenEntries and presetString read them back.
 */
#include "app/PresetsPanel.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/PresetComboBox.h"
#include "profiles/Profiles.h"

namespace app {

namespace {

using profiles::PresetList;

struct ListLook {
    PresetList list;
    const char* objectName;
    const char* label;
};

// In the order shown, top to bottom.
constexpr ListLook kLooks[] = {
    {PresetList::FrameSize, "bsSkinComboBox1", "视频分辨率："},
    {PresetList::VideoBitrate, "bsSkinComboBox2", "视频比特率："},
    {PresetList::AudioBitrate, "bsSkinComboBox3", "音频比特率："},
    {PresetList::AspectMode, "bsSkinComboBox4", "视频缩放："},
    {PresetList::FrameRate, "bsSkinComboBox9", "视频帧率："},
    {PresetList::SampleRate, "bsSkinComboBox10", "音频采样率："},
};

QStringList textsOf(profiles::Family family)
{
    QStringList texts;
    for (std::string_view entry : profiles::entriesOf(family)) {
        texts << QString::fromUtf8(entry.data(), qsizetype(entry.size()));
    }
    return texts;
}

}  // namespace

PresetsPanel::PresetsPanel(QWidget* group) : QWidget(group)
{
    auto* form = new QFormLayout(this);
    form->setContentsMargins(4, 4, 4, 4);
    form->setVerticalSpacing(6);
    for (const ListLook& look : kLooks) {
        auto* combo = new PresetComboBox(this);
        combo->setObjectName(QString::fromLatin1(look.objectName));
        form->addRow(new QLabel(QString::fromUtf8(look.label), this), combo);
        lists_[look.list] = combo;
        // Copied per list so each connection reports its own list.
        const PresetList which = look.list;
        connect(combo, &PresetComboBox::shownTextChanged, this, [this, which] { emit listChanged(which); });
    }
    // The layout goes on group, so the panel fills the group box.
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    groupLayout->addWidget(this);
}

PresetComboBox* PresetsPanel::list(PresetList which) const
{
    return lists_[which];
}

void PresetsPanel::fill(int rowProfileNumber)
{
    const profiles::ProfilePresets& presets = profiles::presetsFor(rowProfileNumber);
    // Every list is emptied and enabled, unless locked, before any is refilled; setEntries emits
    // nothing and keeps each shown text.
    for (PresetList which : profiles::kFillOrder) {
        lists_[which]->setEntries({});
        lists_[which]->setEnabled(!locked_);
    }
    for (PresetList which : profiles::kFillOrder) {
        const profiles::FamilyDefault& d = presets.lists[which];
        // Refilled one list at a time: chooseEntry may emit listChanged, whose handlers run before
        // the next list is filled.
        lists_[which]->setEntries(textsOf(d.family));
        lists_[which]->chooseEntry(d.entry);
    }
    // Applied after the fill, so it overrides the enabling above even when unlocked.
    if (presets.videoListsOff) {
        for (PresetList which : profiles::kFillOrder) {
            if (profiles::isVideoList(which))
                lists_[which]->setEnabled(false);
        }
    }
}

void PresetsPanel::setLocked(bool locked)
{
    locked_ = locked;
    for (PresetComboBox* list : lists_.values)
        list->setEnabled(!locked);
}

profiles::PresetTexts PresetsPanel::shownTexts() const
{
    profiles::PresetTexts texts;
    for (PresetList which : profiles::kFillOrder)
        texts[which] = lists_[which]->shownText().toStdString();
    return texts;
}

profiles::PresetIndices PresetsPanel::chosenEntries() const
{
    profiles::PresetIndices entries;
    for (PresetList which : profiles::kFillOrder)
        entries[which] = lists_[which]->chosenEntry();
    return entries;
}

QString PresetsPanel::presetString() const
{
    return QString::fromStdString(profiles::presetString(chosenEntries()));
}

void PresetsPanel::chooseEntries(const profiles::PresetIndices& entries)
{
    // Uses the preset string's order, not the fill order, so notifications arrive in that order.
    for (PresetList which : profiles::kPresetStringOrder)
        lists_[which]->chooseEntry(entries[which]);
}

void PresetsPanel::keepShownEntries()
{
    for (PresetComboBox* list : lists_.values) {
        // findText gives -1 for a text absent from the entries, leaving the list unchosen;
        // otherwise the chosen text equals the shown one, so nothing is emitted.
        if (list->chosenEntry() < 0)
            list->chooseEntry(list->findText(list->shownText()));
    }
}

}  // namespace app
