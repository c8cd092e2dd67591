/*
 * Carries out, through the platform layer, the action chosen for a batch's end. afterBatch
 * dispatches to opening the folder, starting the power-off countdown or playing the sound.
 */
#include "run/AfterRunActions.h"

#include "platform/Platform.h"

#include <QFileInfo>

namespace run {

void AfterRunActions::openOutputFolder(const QString& folder)
{
    // A folder deleted in the meantime would only get the file browser's
    // own complaint.
    if (QFileInfo(folder).isDir())
        platform_.openFolder(folder);
}

void AfterRunActions::powerOff()
{
    platform_.powerOff();
}

void AfterRunActions::playNotificationSound()
{
    const QString file = notificationSoundFile();
    // A missing sound file, or a path that is not a regular file, plays nothing.
    if (QFileInfo(file).isFile())
        platform_.playSound(file);
}

void AfterRunActions::afterBatch(settings::AfterDone choice, const QString& outputFolder, bool stopped)
{
    switch (choice) {
    case settings::AfterDone::OpenFolder: openOutputFolder(outputFolder); break;
    // Here the computer is not powered off at once; only the countdown starts, and only when the
    // user did not stop the batch.
    case settings::AfterDone::PowerOff:
        if (!stopped)
            countdown_.start();
        break;
    case settings::AfterDone::PlaySound: playNotificationSound(); break;
    case settings::AfterDone::Nothing: break;
    }
}

QString AfterRunActions::notificationSoundFile() const
{
    // The relative name is resolved by the platform's programDataFile.
    return platform_.programDataFile(QLatin1String(kNotificationSound));
}

}  // namespace run
