// The folder dialog: a bare tree of folders that opens on the computer's
// top level or on the folder it is given. Built and inspected, never run.

#include "platform/FolderDialog.h"
#include "support/TempDir.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

using platform::FolderDialog;

// Each slot builds a dialog and reads its widgets and model without exec(), so nothing waits on a
// user.
class FolderDialogTest : public QObject {
    Q_OBJECT
private slots:
    void hasATreeOfFoldersAndNoToolBar()
    {
        FolderDialog dialog(QStringLiteral("选择输出目录"), QString());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("选择输出目录"));
        // Neither a toolbar nor any tool button, only the tree and the buttons.
        QVERIFY(dialog.findChildren<QToolBar*>().isEmpty());
        QVERIFY(dialog.findChildren<QToolButton*>().isEmpty());
        QCOMPARE(dialog.findChildren<QPushButton*>().size(), 2);  // OK and Cancel
        auto* model = qobject_cast<QFileSystemModel*>(dialog.tree()->model());
        QVERIFY(model);
        // Files are filtered out of the model, leaving only folders.
        QVERIFY(!(model->filter() & QDir::Files));
    }

    void opensOnTheTopLevelWithNothingChosen()
    {
        FolderDialog dialog(QStringLiteral("选择输出目录"), QString());
        QTreeView* tree = dialog.tree();
        // An invalid root index shows the model's top level.
        QVERIFY(!tree->rootIndex().isValid());  // the computer itself
        auto* model = static_cast<QFileSystemModel*>(tree->model());
        // The index of the file system's root, which has to exist in the model.
        const QModelIndex root = model->index(QDir::rootPath());
        QVERIFY(root.isValid());
        QVERIFY(tree->isExpanded(root));  // the only root is open
        QCOMPARE(dialog.selectedFolder(), QString());
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        // With no folder chosen, OK stays disabled.
        QVERIFY(!buttons->button(QDialogButtonBox::Ok)->isEnabled());  // OK waits for a folder
    }

    void opensOnTheStartFolderUnfoldedDownToIt()
    {
        testsupport::TempDir dir;
        // Two levels deep, so there are ancestors whose unfolding can be checked; mkpath makes
        // both.
        const QString start = QString::fromStdString(dir.file("a/b"));
        QVERIFY(QDir().mkpath(start));
        FolderDialog dialog(QStringLiteral("选择输出目录"), start);
        QCOMPARE(dialog.selectedFolder(), start);
        auto* model = static_cast<QFileSystemModel*>(dialog.tree()->model());
        // Walks from the start folder's parent up to the top; every folder above it must be
        // unfolded.
        for (QModelIndex above = model->index(start).parent(); above.isValid(); above = above.parent())
            QVERIFY2(dialog.tree()->isExpanded(above), qPrintable(model->filePath(above)));
    }

    void aStartFolderThatIsGoneOpensTheTopLevel()
    {
        testsupport::TempDir dir;
        // A path that was never created.
        FolderDialog dialog(QStringLiteral("选择输出目录"), QString::fromStdString(dir.file("gone")));
        // An empty selection, as when no start folder is given.
        QCOMPARE(dialog.selectedFolder(), QString());
    }
};

QTEST_MAIN(FolderDialogTest)
#include "FolderDialogTest.moc"
