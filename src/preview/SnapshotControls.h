#pragma once
// The preview pane's snapshot controls: the snapshot button bsSkinButton22,
// the settings button bsSkinButton23 with its menu bsSkinPopupMenu2 (open
// and choose the snapshot folder, and the picture type), and the menu's
// marks of the type in force. The marks only mirror option.ini: they
// change when a snapshot is taken, the settings button is used or a type
// is chosen, and then show what the file says.
//
// Everything here runs on the UI thread.

#include "platform/ErrorDisplay.h"
#include "preview/PictureType.h"

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QToolButton;
class QWidget;

namespace engine {
class Player;
}

namespace platform {
class Platform;
}

namespace settings {
class FolderChooser;
class OptionFile;
}

namespace preview {

class SnapshotControls : public QObject {
    Q_OBJECT
public:
    // Puts the two buttons into places 4 and 5 of the pane's button row;
    // `previewFile` names the file whose frame a snapshot saves.
    SnapshotControls(QWidget* pane, engine::Player& player, platform::Platform& platform,
                     settings::FolderChooser& folderChooser, std::function<QString()> previewFile);

    QMenu* snapshotMenu() const { return menu_; }
    QAction* typeAction(PictureType type) const;

public slots:
    void bsSkinButton22Click();  // snapshot: the player's current frame into the snapshot folder
    void bsSkinButton23MouseDown(Qt::MouseButton button);
    void bsSkinButton23Click();  // settings: refresh the type marks
    void MenuItem1Click();       // 打开快照目录
    void MenuItem2Click();       // 设置快照目录
    void BMP1Click();
    void JPG1Click();
    void GIF1Click();
    void PNG1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu(QWidget* pane);
    settings::OptionFile optionFile() const;
    void markType(PictureType type);
    void chooseType(PictureType type);

    engine::Player& player_;
    platform::Platform& platform_;
    settings::FolderChooser& folderChooser_;
    std::function<QString()> previewFile_;
    platform::ErrorDisplay errors_;

    QToolButton* snapshot_ = nullptr;
    QToolButton* settings_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* typeActions_[4] = {};
    PictureType markedType_ = PictureType::BMP;
};

}  // namespace preview
