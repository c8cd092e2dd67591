#pragma once
// Opens a folder in the desktop's file manager: first through the file
// manager's own interface on the session bus
// (org.freedesktop.FileManager1.ShowFolders), which every common desktop's
// file manager offers; when that is not to be had, with xdg-open. Neither
// waits for the file manager, and the window goes on at once.

#include <QString>

#include <functional>

namespace platform {

// `log` receives one line saying why, when neither way could open the folder.
void openFolderOnDesktop(const QString& folder, const std::function<void(const QString&)>& log);

}  // namespace platform
