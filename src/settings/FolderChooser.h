#pragma once
// A folder-selection dialog that keeps its folder between showings, like a
// dialog object of the window: it opens on the folder it last returned and
// changes its folder only when the user confirms one. The output-folder and
// the snapshot-folder choosers share one (title "选择输出目录"); adding a
// folder of sources has its own ("选择目录").

#include <QString>

namespace platform {
class Platform;
}

namespace settings {

class FolderChooser {
public:
    explicit FolderChooser(platform::Platform& platform, QString title = QStringLiteral("选择输出目录"));

    // Shows the dialog and returns its folder after it closed: the folder
    // just confirmed, or after a cancel the folder last confirmed in it (by
    // either user), or an empty text when none ever was.
    QString choose();

    // The folder it holds now (empty before the first confirmation).
    QString folder() const { return folder_; }

private:
    platform::Platform& platform_;
    QString title_;
    QString folder_;
};

}  // namespace settings
