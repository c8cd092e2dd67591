#pragma once
// The job-list panel bsSkinPanel1: the list view lvFiles with the buttons
// under it (下移 bsSkinButton4, 上移 bsSkinButton3, 重命名 bsSkinButton21),
// the name editor edt over the list, and the empty-list picture
// (bsSkinPanel5 with Image1) that covers the list while it has no rows.
//
// Files and folders dropped on the list, or on the picture in its place,
// are handed on (filesDropped) while drops are enabled.

#include <QFrame>

class QToolButton;
class QUrl;

namespace platform {
class Platform;
}

namespace jobs {
class JobTable;
}

namespace app {

class NameEditor;

class JobListPanel : public QFrame {
    Q_OBJECT
public:
    // Both frames are children of `window`, at their places in it.
    JobListPanel(platform::Platform& platform, QWidget* window);

    jobs::JobTable& table() { return *table_; }
    QToolButton* moveDownButton() const { return moveDown_; }
    QToolButton* moveUpButton() const { return moveUp_; }
    QToolButton* renameButton() const { return rename_; }
    QFrame* emptyListPicture() const { return emptyPicture_; }
    NameEditor* nameEditor() const { return editor_; }

    // Places the name editor over the output-name cell of `row` (at the
    // row's top, as wide as the column) with `name`, and focuses it.
    void editName(int row, const QString& name);

    void setFileDropsEnabled(bool enabled) { dropsEnabled_ = enabled; }

signals:
    // Local files and folders dropped, in the order of the drop.
    void filesDropped(const QStringList& paths);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showEmptyPicture(bool empty);
    void acceptDropsOn(QWidget* target);

    jobs::JobTable* table_;
    QToolButton* moveDown_;
    QToolButton* moveUp_;
    QToolButton* rename_;
    QFrame* emptyPicture_;
    NameEditor* editor_;
    bool dropsEnabled_ = false;
};

}  // namespace app
