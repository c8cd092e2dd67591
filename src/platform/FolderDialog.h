#pragma once
// The folder-selection dialog: the computer's folders as a tree under its
// top level (the drives, or the root of the file system where there is only
// one), with "OK" and "Cancel" and nothing else: no tool bar, no file list,
// no typing. It opens on a start folder, unfolded down to it and chosen, or
// on the top level when there is none.

#include <QDialog>
#include <QMetaObject>

class QDialogButtonBox;
class QFileSystemModel;
class QTreeView;

namespace platform {

class FolderDialog : public QDialog {
    Q_OBJECT
public:
    FolderDialog(const QString& title, const QString& startFolder, QWidget* parent = nullptr);

    // The folder chosen in the tree; empty while none is.
    QString selectedFolder() const;

    QTreeView* tree() const { return tree_; }

private:
    void openOnTopLevel();
    void openOn(const QString& folder);

    QFileSystemModel* model_;
    QTreeView* tree_;
    QDialogButtonBox* buttons_;
    QMetaObject::Connection scrollWhenLoaded_;
};

}  // namespace platform
