#include "platform/FolderDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace platform {

FolderDialog::FolderDialog(const QString& title, const QString& startFolder, QWidget* parent)
    : QDialog(parent),
      model_(new QFileSystemModel(this)),
      tree_(new QTreeView(this)),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setObjectName(QStringLiteral("bsSkinSelectDirectoryDialog2"));
    setWindowTitle(title);
    resize(380, 440);

    model_->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    model_->setReadOnly(true);
    model_->setRootPath(QString());  // the computer itself

    tree_->setModel(model_);
    tree_->setHeaderHidden(true);
    tree_->setUniformRowHeights(true);
    for (int column = 1; column < model_->columnCount(); ++column)
        tree_->hideColumn(column);
    // Deep folders and long names scroll sideways instead of losing their ends.
    tree_->header()->setStretchLastSection(false);
    tree_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tree_);
    layout->addWidget(buttons_);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { buttons_->button(QDialogButtonBox::Ok)->setEnabled(!selectedFolder().isEmpty()); });
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(false);

    if (!startFolder.isEmpty() && QFileInfo(startFolder).isDir())
        openOn(startFolder);
    else
        openOnTopLevel();
}

QString FolderDialog::selectedFolder() const
{
    const QModelIndex current = tree_->currentIndex();
    return current.isValid() ? model_->filePath(current) : QString();
}

void FolderDialog::openOnTopLevel()
{
    // A computer with one root (every Unix) opens it, to show more than a
    // single line.
    const QFileInfoList drives = QDir::drives();
    if (drives.size() == 1)
        tree_->expand(model_->index(drives.first().absoluteFilePath()));
}

void FolderDialog::openOn(const QString& folder)
{
    const QModelIndex chosen = model_->index(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    for (QModelIndex above = chosen.parent(); above.isValid(); above = above.parent())
        tree_->expand(above);
    tree_->setCurrentIndex(chosen);
    tree_->scrollTo(chosen);
    // The folders beside it arrive later, from the model's own thread; the
    // chosen folder is kept in view until its own folder is listed.
    const QString parentPath = model_->filePath(chosen.parent());
    scrollWhenLoaded_ = connect(model_, &QFileSystemModel::directoryLoaded, this, [this, parentPath](const QString& path) {
        if (path != parentPath)
            return;
        tree_->scrollTo(tree_->currentIndex(), QAbstractItemView::PositionAtCenter);
        disconnect(scrollWhenLoaded_);
    });
}

}  // namespace platform
