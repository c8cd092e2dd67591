// The main window's handlers of the output profile and the preset lists,
// and of a job row being selected. Each delegates to the catalogue
// (profiles::), the two panels and the row writes (jobs/RowChoices.h); the
// nesting runs through the notifications of the selectors and lists:
//
//   row selected -> category changed -> fill profiles -> profile changed
//     -> fill preset lists -> preset list changed (each list whose text
//        changes) -> load profile into row, take preset choices, row writes
//   -> profile changed (the row's own) -> ... -> preset entries restored
//
// A choice acts on the selected row only. Once the handlers are done, the
// row's columns 15 to 20 and its preset string hold what the six lists
// show, so the job converts with the settings on screen.

#include <QLineEdit>

#include "app/MainWindow.h"
#include "app/OutputPanel.h"
#include "app/PresetComboBox.h"
#include "app/PresetsPanel.h"
#include "app/ProfileSelectors.h"
#include "jobs/JobTable.h"
#include "jobs/ListedNames.h"
#include "jobs/RowChoices.h"
#include "preview/PreviewPane.h"
#include "profiles/Profiles.h"
#include "settings/OptionsDialog.h"

namespace app {

void MainWindow::fillProfiles()
{
    profileSelectors_->fillProfiles();
}

void MainWindow::bsSkinOfficeComboBox1Change()
{
    fillPresetLists();
    const int row = jobTable().selectedRow();
    if (row < 0)
        return;
    loadProfileIntoRow();
    takePresetChoices();
    jobs::writePresetChoices(jobTable(), row, profileFields_, presetsPanel_->presetString());
    jobs::writeProfile(jobTable(), row, chosenExtension(), profileSelectors_->rowProfileNumber());
    focusJobList();
}

void MainWindow::fillPresetLists()
{
    profileFields_.All_Trant_Number = profiles::profileCodeOf(profileSelectors_->chosenProfile());
    profileFields_.Video_DisableVideo = false;
    presetsPanel_->fill(profileSelectors_->rowProfileNumber());
}

void MainWindow::resetProfileFields()
{
    profiles::resetFields(profileFields_);
}

void MainWindow::loadProfileIntoRow()
{
    const profiles::EncodingTexts texts = loadCurrentProfile();
    const int row = jobTable().selectedRow();
    if (row >= 0)
        jobs::writeEncodingTexts(jobTable(), row, texts);
}

profiles::EncodingTexts MainWindow::loadCurrentProfile()
{
    jobs::OutputNameRequest naming = jobs::outputNameRequest(jobTable(), profileFields_.Video_AddFileName,
                                                             outputPanel_->folderEdit()->text().toStdString(),
                                                             optionsDialog().overwriteExisting());
    return profiles::loadProfile(profileFields_, profileSelectors_->chosenProfile(), [&](const std::string& extension) {
        naming.extension = extension;
        return jobs::uniqueOutputPath(naming);
    });
}

QString MainWindow::chosenExtension() const
{
    return QString::fromStdString(profiles::outputExtensionOf(profileSelectors_->chosenCaption().toStdString()));
}

void MainWindow::takePresetChoices()
{
    profiles::takePresetChoices(profileFields_, presetsPanel_->shownTexts());
}

// Without a selected row the field keeps its value: adding takes the
// choices in by itself.
void MainWindow::presetListChanged(profiles::PresetList list)
{
    const int row = jobTable().selectedRow();
    if (row < 0)
        return;
    const PresetComboBox* combo = presetsPanel_->list(list);
    profiles::takePresetChoice(profileFields_, list, combo->shownText().toStdString());
    jobs::writePresetChoice(jobTable(), row, list, combo->chosenEntry(), profileFields_);
    focusJobList();
}

// Acts on the row selected now. A row whose choices cannot be read back
// restores nothing.
void MainWindow::lvFilesSelectItem()
{
    const jobs::JobTable& table = jobTable();
    const int row = table.selectedRow();
    if (row < 0)
        return;
    const std::optional<jobs::StoredChoices> stored = jobs::storedChoicesOf(table, row);
    if (!stored)
        return;
    profileSelectors_->setCategoryIndex(stored->profile.categoryIndex);
    profileSelectors_->setProfileIndex(stored->profile.profileIndex);
    presetsPanel_->chooseEntries(stored->presets);
    presetsPanel_->keepShownEntries();

    previewPane_->showFile(table.caption(row));
}

}  // namespace app
