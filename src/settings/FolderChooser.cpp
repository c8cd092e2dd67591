/*
 * Asks the platform for a folder starting from the held one; only a non-empty answer replaces it,
 * so a cancel keeps it.
 */
#include "settings/FolderChooser.h"

#include "platform/Platform.h"

namespace settings {

FolderChooser::FolderChooser(platform::Platform& platform, QString title) : platform_(platform), title_(std::move(title)) {}

QString FolderChooser::choose()
{
    const QString chosen = platform_.chooseFolder(title_, folder_);
    if (!chosen.isEmpty())
        folder_ = chosen;
    return folder_;
}

}  // namespace settings
