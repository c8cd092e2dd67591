// Qt's own texts speak Chinese once the program has loaded Qt's translations.

#include "app/QtTranslations.h"
#include "platform/FolderDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

class QtTranslationsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before every test; if installing the translations into `qApp` fails, the remaining
    // checks would mean nothing.
    void initTestCase() { QVERIFY(app::installQtChineseTranslations(*qApp)); }

    void messageBoxesSayOkInChinese()
    {
        QMessageBox box(QMessageBox::Information, QStringLiteral("提示"), QStringLiteral("文本"), QMessageBox::Ok);
        QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
    }

    void theFolderDialogsButtonsAreChinese()
    {
        platform::FolderDialog dialog(QStringLiteral("选择输出目录"), QString());
        // The buttons are looked up inside the dialog's own widgets, so this check needs
        // `FolderDialog` to be built from a `QDialogButtonBox`; a null result stops the test
        // before any text is read.
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        QVERIFY(buttons);
        QCOMPARE(buttons->button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    }
};

QTEST_MAIN(QtTranslationsTest)
#include "QtTranslationsTest.moc"
