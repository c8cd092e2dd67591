// The list of filters of the open dialogs: with the program's 42 filters it
// opens a few rows tall and scrolls, instead of as tall as the screen.

#include "platform/DialogFilter.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QTest>

class FileDialogListTest : public QObject {
    Q_OBJECT
private slots:
    void theFilterListOpensAFewRowsTall()
    {
        QString filter;
        // Each caption already shows its pattern, so its Qt name filter is the caption itself, for
        // example "格式0 (*.f0)".
        for (int i = 0; i < 42; ++i)
            filter += QStringLiteral("格式%1 (*.f%1)|*.f%1|").arg(i);
        QFileDialog dialog(nullptr, QStringLiteral("添加多个文件"));
        // Qt's own dialog is needed: only it has the fileTypeCombo child found below.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setNameFilters(platform::toQtNameFilters(filter));
        platform::limitFilterListHeight(dialog);
        auto* list = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        QVERIFY(list);
        QCOMPARE(list->count(), 42);
        QCOMPARE(list->itemText(0), QStringLiteral("格式0 (*.f0)"));

        dialog.show();
        // The popup is shown only once the dialog is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        list->showPopup();
        QWidget* popup = list->view()->window();
        QTRY_VERIFY(popup->isVisible());
        const int row = list->view()->sizeHintForRow(0);
        QVERIFY(row > 0);
        // The popup must fit between kFilterListRows − 1 rows and kFilterListRows + 1 rows plus 16
        // px of frame; with rows of 20 px that is 20 × (kFilterListRows − 1) to 20 ×
        // (kFilterListRows + 1) + 16 px.
        QVERIFY2(popup->height() <= row * (platform::kFilterListRows + 1) + 16,
                 qPrintable(QStringLiteral("%1 px for rows of %2 px").arg(popup->height()).arg(row)));
        QVERIFY2(popup->height() >= row * (platform::kFilterListRows - 1),
                 qPrintable(QStringLiteral("%1 px for rows of %2 px").arg(popup->height()).arg(row)));
        list->hidePopup();
    }
};

QTEST_MAIN(FileDialogListTest)
#include "FileDialogListTest.moc"
