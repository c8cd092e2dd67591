/*
 * Builds the snapshot and settings buttons and the settings menu, and keeps the menu's
 * picture-type marks in line with the option file. The click and menu handlers run inside
 * errors_.run, so an exception from saving or from writing options goes to errors_ instead of the
 * event loop. markedType_ is the mark last set by this code; the type items use it to undo Qt's
 * own checking until their choice is written. typeActions_ holds one action per PictureType,
 * indexed by the type's int value.
 */
#include "preview/SnapshotControls.h"

#include "engine/Player.h"
#include "platform/Platform.h"
#include "preview/PaneButton.h"
#include "preview/Snapshot.h"
#include "preview/SnapshotSettings.h"
#include "settings/DefaultFolders.h"
#include "settings/FolderChooser.h"
#include "settings/OptionFile.h"

#include <QActionGroup>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>

namespace preview {

SnapshotControls::SnapshotControls(QWidget* pane, engine::Player& player, platform::Platform& platform,
                                   settings::FolderChooser& folderChooser, std::function<QString()> previewFile)
    : QObject(pane),
      player_(player),
      platform_(platform),
      folderChooser_(folderChooser),
      previewFile_(std::move(previewFile)),
      errors_(platform)
{
    // Places 4 and 5 are the buttons' slots in the pane's row. Left presses on the settings button
    // are caught by eventFilter; a right click opens the same menu through the custom context-menu
    // signal.
    snapshot_ = makePaneButton(pane, "bsSkinButton22", QStringLiteral("快照"), QStringLiteral("snapshot"), 4);
    settings_ = makePaneButton(pane, "bsSkinButton23", QStringLiteral("设置"), QStringLiteral("settings"), 5);
    connect(snapshot_, &QToolButton::clicked, this, [this] { errors_.run([this] { bsSkinButton22Click(); }); });
    connect(settings_, &QToolButton::clicked, this, [this] { errors_.run([this] { bsSkinButton23Click(); }); });
    settings_->installEventFilter(this);
    settings_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(settings_, &QWidget::customContextMenuRequested, this, [this] { menu_->popup(QCursor::pos()); });
    buildMenu(pane);
}

void SnapshotControls::buildMenu(QWidget* pane)
{
    menu_ = new QMenu(pane);
    menu_->setObjectName(QStringLiteral("bsSkinPopupMenu2"));
    QAction* open = menu_->addAction(QStringLiteral("打开快照目录"));
    open->setObjectName(QStringLiteral("MenuItem1"));
    connect(open, &QAction::triggered, this, [this] { errors_.run([this] { MenuItem1Click(); }); });
    QAction* choose = menu_->addAction(QStringLiteral("设置快照目录"));
    choose->setObjectName(QStringLiteral("MenuItem2"));
    connect(choose, &QAction::triggered, this, [this] { errors_.run([this] { MenuItem2Click(); }); });
    menu_->addSeparator()->setObjectName(QStringLiteral("MenuItem3"));

    QMenu* types = menu_->addMenu(QStringLiteral("快照保存类型"));
    types->setObjectName(QStringLiteral("N27"));
    auto* group = new QActionGroup(types);
    group->setExclusive(true);
    struct Item {
        PictureType type;
        const char* name;
        const char* caption;
        void (SnapshotControls::*handler)();
    };
    const Item items[] = {
        {PictureType::BMP, "BMP1", "BMP文件", &SnapshotControls::BMP1Click},
        {PictureType::JPG, "JPG1", "JPG文件", &SnapshotControls::JPG1Click},
        {PictureType::GIF, "GIF1", "GIF文件", &SnapshotControls::GIF1Click},
        {PictureType::PNG, "PNG1", "PNG文件", &SnapshotControls::PNG1Click},
    };
    for (const Item& item : items) {
        QAction* action = types->addAction(QString::fromUtf8(item.caption));
        action->setObjectName(QString::fromLatin1(item.name));
        action->setCheckable(true);
        group->addAction(action);
        auto handler = item.handler;
        connect(action, &QAction::triggered, this, [this, handler] {
            // Qt has checked the item as it was chosen; the mark waits until
            // the choice is written.
            markType(markedType_);
            errors_.run([this, handler] { (this->*handler)(); });
        });
        // Indexing by the int value assumes the four types convert to 0 through 3, matching the
        // four slots of typeActions_.
        typeActions_[static_cast<int>(item.type)] = action;
    }
    // BMP is marked before any option is read; the first snapshot, settings click or type choice
    // replaces it with what the file says.
    markType(PictureType::BMP);
}

QAction* SnapshotControls::typeAction(PictureType type) const
{
    return typeActions_[static_cast<int>(type)];
}

bool SnapshotControls::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == settings_ && event->type() == QEvent::MouseButtonPress) {
        auto button = static_cast<QMouseEvent*>(event)->button();
        errors_.run([this, button] { bsSkinButton23MouseDown(button); });
        // The menu takes the mouse from here; the button itself is not pressed.
        return button == Qt::LeftButton;
    }
    return QObject::eventFilter(watched, event);
}

settings::OptionFile SnapshotControls::optionFile() const
{
    return settings::optionFileOf(platform_);
}

// The folder and type are resolved and the type is marked even when the player has no frame; only
// the save is skipped then. A SnapshotWriteError from saveSnapshot reaches errors_.run in the
// click lambda.
void SnapshotControls::bsSkinButton22Click()
{
    engine::VideoImage frame = player_.CurrentFrame();
    settings::OptionFile file = optionFile();
    QString folder = resolveSnapshotFolder(file, platform_);
    PictureType type = resolvePictureType(file);
    markType(type);
    if (frame.empty())
        return;
    saveSnapshot(frame, snapshotPath(folder, previewFile_(), type), type);
}

void SnapshotControls::bsSkinButton23MouseDown(Qt::MouseButton button)
{
    // Only the left button opens the menu here; other buttons go on to the context-menu path set
    // up in the constructor.
    if (button != Qt::LeftButton)
        return;
    // The menu takes the mouse, so the button never sees its click: the
    // click's refresh of the marks runs once the menu has closed, after the
    // item chosen in it. A write refused there cannot keep the menu shut.
    connect(
        menu_, &QMenu::aboutToHide, this, [this] { errors_.run([this] { bsSkinButton23Click(); }); },
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    // popup() returns at once. Because the connection above is single-shot, it fires on the menu's
    // first hide and is then dropped, so each left press adds exactly one refresh.
    menu_->popup(QCursor::pos());
}

void SnapshotControls::bsSkinButton23Click()
{
    markType(resolvePictureType(optionFile()));
}

void SnapshotControls::MenuItem1Click()
{
    platform_.openFolder(resolveSnapshotFolder(optionFile(), platform_));
}

void SnapshotControls::MenuItem2Click()
{
    QString folder = folderChooser_.choose();
    // Only a choice that settings::isFolder accepts is written; anything else leaves the stored
    // folder as it was.
    if (settings::isFolder(folder))
        writeSnapshotFolder(optionFile(), folder);
}

void SnapshotControls::markType(PictureType type)
{
    markedType_ = type;
    typeAction(type)->setChecked(true);
}

void SnapshotControls::chooseType(PictureType type)
{
    // The write comes before the mark. If writePictureType throws, the mark stays where the item's
    // lambda put it back, which still matches the file.
    writePictureType(optionFile(), type);
    markType(type);
}

void SnapshotControls::BMP1Click()
{
    chooseType(PictureType::BMP);
}
void SnapshotControls::JPG1Click()
{
    chooseType(PictureType::JPG);
}
void SnapshotControls::GIF1Click()
{
    chooseType(PictureType::GIF);
}
void SnapshotControls::PNG1Click()
{
    chooseType(PictureType::PNG);
}

}  // namespace preview
