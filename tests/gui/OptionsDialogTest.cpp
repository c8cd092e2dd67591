/*
 * Builds an OptionsDialog over an option.ini in a temporary directory and checks its widgets, how
 * it reads, repairs and writes the [Options] values, and what OK and Cancel do. makeDialog passes
 * the file and a runner that sends each handler through ErrorDisplay, so a refused write ends up
 * in the RecordingPlatform's errors list. The dialog reads the file when it is built and repairs
 * unrecognised values at once; OK writes its changes, Cancel only hides. Two dialogs over one file
 * show that each OK stores its own changes onto whatever the file holds at that moment.
 */
#include "settings/OptionsDialog.h"

#include "platform/ErrorDisplay.h"
#include "support/IniText.h"
#include "support/NamedChild.h"
#include "support/RecordingPlatform.h"
#include "support/TempDir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using settings::AfterDone;
using settings::OptionsDialog;

namespace {

using testsupport::readText;
using testsupport::writeText;

// Values the dialog shows as: count 7, After_Done 2 as PlaySound, preview on, Thread_Priority 1 as
// tpLowest, and Overwrite_File=0 with the overwrite radio (box 3) checked.
const QString kStored = QStringLiteral(
    "[Options]\nThread_Count=7\nAfter_Done=2\nShow_Preview=1\nThread_Priority=1\nOverwrite_File=0\n");

}  // namespace

class OptionsDialogTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void isBuiltAsTheFormDrawsIt();
    void showsTheStoredOptions();
    void repairsUnrecognisedValuesAtOnce();
    void radioGroupsAreExclusiveEachOnItsOwn();
    void cancelKeepsTheChoicesAndWritesNothing();
    void okWritesTheChoices();
    void twoWindowsOkStoresOnlyWhatEachChanged();
    void aRefusedWriteOnOkIsShownAndLeavesTheDialogOpen();
    void thePreviewBoxDrivesThePreviewFlag();
    void multiFileModeIsOnAndHidden();

private:
    std::unique_ptr<OptionsDialog> makeDialog();
    template <typename Widget>
    Widget* find(const char* name) const
    {
        return testsupport::namedChild<Widget>(*dialog_, name);
    }
    QString path() const { return QString::fromStdString(dir_->file("option.ini")); }

    std::unique_ptr<testsupport::TempDir> dir_;
    std::unique_ptr<testsupport::RecordingPlatform> platform_;
    // Used by the dialog's handler runner, so cleanup destroys the dialog before errors_, and
    // errors_ before the platform it wraps.
    std::unique_ptr<platform::ErrorDisplay> errors_;
    std::unique_ptr<OptionsDialog> dialog_;
};

void OptionsDialogTest::init()
{
    dir_ = std::make_unique<testsupport::TempDir>();
    platform_ = std::make_unique<testsupport::RecordingPlatform>(dir_->path());
    errors_ = std::make_unique<platform::ErrorDisplay>(*platform_);
}

void OptionsDialogTest::cleanup()
{
    dialog_.reset();
    errors_.reset();
    platform_.reset();
    dir_.reset();
}

std::unique_ptr<OptionsDialog> OptionsDialogTest::makeDialog()
{
    // The runner captures this and calls errors_, so the dialog must not outlive the fixture's
    // errors_.
    return std::make_unique<OptionsDialog>(settings::OptionFile(path()),
                                           [this](const std::function<void()>& handler) { errors_->run(handler); });
}

void OptionsDialogTest::isBuiltAsTheFormDrawsIt()
{
    dialog_ = makeDialog();
    QCOMPARE(dialog_->objectName(), QStringLiteral("Form5"));
    QCOMPARE(dialog_->windowTitle(), QStringLiteral("选项"));
    QCOMPARE(dialog_->size(), QSize(528, 471));
    QVERIFY(dialog_->isModal());
    QVERIFY(!dialog_->isVisible());

    QStringList groups;
    for (const QGroupBox* box : dialog_->findChildren<QGroupBox*>())
        groups << box->title();
    QCOMPARE(groups, (QStringList{QStringLiteral("转换工作完成后"), QStringLiteral("如果输出文件存在时"),
                                  QStringLiteral("转换参数"), QStringLiteral("转换时CPU利用方式")}));

    // The CPU group shows idle, lower, lowest, normal from top to bottom.
    const int idle = find<QRadioButton>("bsSkinCheckRadioBox9")->y();
    const int lower = find<QRadioButton>("bsSkinCheckRadioBox11")->y();
    const int lowest = find<QRadioButton>("bsSkinCheckRadioBox10")->y();
    const int normal = find<QRadioButton>("bsSkinCheckRadioBox12")->y();
    QVERIFY(idle < lower && lower < lowest && lowest < normal);
    QCOMPARE(find<QRadioButton>("bsSkinCheckRadioBox4")->text(), QStringLiteral(" 播放提示音乐"));

    auto* count = find<QComboBox>("bsSkinComboBox2");
    // Nineteen entries "1" to "19": index i means count i+1, so index 18 writes Thread_Count=19
    // and index 2 gives filesAtOnce 3.
    QCOMPARE(count->count(), 19);
    QCOMPARE(count->itemText(0), QStringLiteral("1"));
    QCOMPARE(count->itemText(18), QStringLiteral("19"));
    QVERIFY(!count->isEditable());
    QCOMPARE(find<QPushButton>("bsSkinButton6")->text(), QStringLiteral("确定"));
    QCOMPARE(find<QPushButton>("bsSkinButton1")->text(), QStringLiteral("取消"));
}

void OptionsDialogTest::showsTheStoredOptions()
{
    writeText(path(), kStored);
    dialog_ = makeDialog();
    QCOMPARE(find<QComboBox>("bsSkinComboBox2")->currentText(), QStringLiteral("7"));
    QCOMPARE(dialog_->filesAtOnce(), 7);
    QVERIFY(find<QRadioButton>("bsSkinCheckRadioBox4")->isChecked());
    QCOMPARE(dialog_->afterDone(), AfterDone::PlaySound);
    QVERIFY(dialog_->realTimePreview());
    QVERIFY(find<QRadioButton>("bsSkinCheckRadioBox10")->isChecked());
    QCOMPARE(dialog_->threadPriority(), engine::TThreadPriority::tpLowest);
    QVERIFY(find<QRadioButton>("bsSkinCheckRadioBox3")->isChecked());
    QVERIFY(dialog_->overwriteExisting());
    // Only reading happened, so the file is unchanged, character for character.
    QCOMPARE(readText(path()), kStored);
}

void OptionsDialogTest::repairsUnrecognisedValuesAtOnce()
{
    // None of these values is recognised: abc, 7 (outside the After_Done values), an empty
    // Show_Preview and Error. Each falls back to its default and is written back when the dialog
    // is built, with no OK; Thread_Count=0 appears as "1" in the combo.
    writeText(path(), QStringLiteral("[Options]\nThread_Count=abc\nAfter_Done=7\nShow_Preview=\n"
                                     "Thread_Priority=Error\nOverwrite_File=1\n"));
    dialog_ = makeDialog();
    QCOMPARE(find<QComboBox>("bsSkinComboBox2")->currentText(), QStringLiteral("1"));
    QVERIFY(find<QRadioButton>("bsSkinCheckRadioBox1")->isChecked());
    QVERIFY(find<QRadioButton>("bsSkinCheckRadioBox12")->isChecked());
    QVERIFY(!dialog_->realTimePreview());
    const QStringList lines = readText(path()).split(QLatin1Char('\n'));
    for (const char* line : {"Thread_Count=0", "After_Done=0", "Show_Preview=0", "Thread_Priority=3", "Overwrite_File=1"})
        QVERIFY2(lines.contains(QLatin1String(line)), line);
}

void OptionsDialogTest::radioGroupsAreExclusiveEachOnItsOwn()
{
    dialog_ = makeDialog();
    // Box 5 belongs to the After_Done group and box 9 to the CPU group; each click unchecks only
    // its own group's previous choice.
    find<QRadioButton>("bsSkinCheckRadioBox5")->click();
    QVERIFY(!find<QRadioButton>("bsSkinCheckRadioBox1")->isChecked());
    QVERIFY(find<QRadioButton>("bsSkinCheckRadioBox6")->isChecked());  // another group keeps its choice
    QVERIFY(find<QRadioButton>("bsSkinCheckRadioBox12")->isChecked());
    find<QRadioButton>("bsSkinCheckRadioBox9")->click();
    QVERIFY(!find<QRadioButton>("bsSkinCheckRadioBox12")->isChecked());
    QVERIFY(find<QRadioButton>("bsSkinCheckRadioBox5")->isChecked());
}

void OptionsDialogTest::cancelKeepsTheChoicesAndWritesNothing()
{
    writeText(path(), kStored);
    dialog_ = makeDialog();
    dialog_->open();
    // Cancel hides the dialog but keeps these choices in it (PowerOff, tpNormal, count 3) without
    // writing; a new dialog reads the file again.
    find<QRadioButton>("bsSkinCheckRadioBox2")->click();
    find<QRadioButton>("bsSkinCheckRadioBox12")->click();
    find<QComboBox>("bsSkinComboBox2")->setCurrentIndex(2);
    find<QPushButton>("bsSkinButton1")->click();
    QVERIFY(!dialog_->isVisible());
    QCOMPARE(readText(path()), kStored);
    QCOMPARE(dialog_->afterDone(), AfterDone::PowerOff);
    QCOMPARE(dialog_->threadPriority(), engine::TThreadPriority::tpNormal);
    QCOMPARE(dialog_->filesAtOnce(), 3);

    // The next start shows what the file holds.
    dialog_ = makeDialog();
    QCOMPARE(dialog_->afterDone(), AfterDone::PlaySound);
    QCOMPARE(dialog_->filesAtOnce(), 7);
}

void OptionsDialogTest::okWritesTheChoices()
{
    dialog_ = makeDialog();
    dialog_->open();
    find<QRadioButton>("bsSkinCheckRadioBox5")->click();
    find<QRadioButton>("bsSkinCheckRadioBox3")->click();
    find<QRadioButton>("bsSkinCheckRadioBox11")->click();
    find<QCheckBox>("bsSkinCheckRadioBox8")->click();
    find<QComboBox>("bsSkinComboBox2")->setCurrentIndex(18);
    find<QPushButton>("bsSkinButton6")->click();
    QVERIFY(!dialog_->isVisible());
    // Box 5 gives After_Done=3, box 3 Overwrite_File=0, box 11 Thread_Priority=2, the preview
    // click turns 0 into 1, and index 18 gives 19.
    QCOMPARE(readText(path()), QStringLiteral("[Options]\nThread_Count=19\nAfter_Done=3\nShow_Preview=1\n"
                                              "Thread_Priority=2\nOverwrite_File=0\n"));
}

// Two windows of the program share option.ini: each one's OK stores what
// its dialog changed onto what the file holds by then.
void OptionsDialogTest::twoWindowsOkStoresOnlyWhatEachChanged()
{
    writeText(path(), kStored);
    dialog_ = makeDialog();
    const std::unique_ptr<OptionsDialog> second = makeDialog();

    // The first OK puts After_Done=3 onto kStored. The second dialog was built before that, yet
    // its OK stores only its Thread_Priority change, so After_Done=3 survives.
    find<QRadioButton>("bsSkinCheckRadioBox5")->click();  // After_Done 2 -> 3
    dialog_->bsSkinButton6Click();
    second->findChild<QRadioButton*>(QStringLiteral("bsSkinCheckRadioBox9"))->click();  // Thread_Priority 1 -> 0
    second->bsSkinButton6Click();
    QCOMPARE(readText(path()), QStringLiteral("[Options]\nThread_Count=7\nAfter_Done=3\nShow_Preview=1\n"
                                              "Thread_Priority=0\nOverwrite_File=0\n"));

    // An OK with nothing changed leaves the file as the other window left it.
    writeText(path(), kStored);
    second->bsSkinButton6Click();
    dialog_->bsSkinButton6Click();
    QCOMPARE(readText(path()), kStored);
}

void OptionsDialogTest::aRefusedWriteOnOkIsShownAndLeavesTheDialogOpen()
{
    dialog_ = makeDialog();
    // option.ini turns into a folder: it can be neither read nor written.
    QFile::remove(path());
    QVERIFY(QDir().mkpath(path()));
    dialog_->open();
    find<QRadioButton>("bsSkinCheckRadioBox5")->click();
    find<QPushButton>("bsSkinButton6")->click();
    // Exactly one error is shown and the dialog stays visible; reject closes it before cleanup.
    QCOMPARE(platform_->errors, QStringList{QStringLiteral("Unable to write to ") + path()});
    QVERIFY(dialog_->isVisible());
    dialog_->reject();
}

void OptionsDialogTest::thePreviewBoxDrivesThePreviewFlag()
{
    writeText(path(), kStored);
    dialog_ = makeDialog();
    QSignalSpy changes(dialog_.get(), &OptionsDialog::previewChanged);
    // Button1Click rereads the file and emits previewChanged once with the stored value; each
    // later click of the box emits it once more with the new state.
    dialog_->Button1Click();  // reading sets the flag as the file says
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.takeFirst().at(0).toBool(), true);
    find<QCheckBox>("bsSkinCheckRadioBox8")->click();
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.takeFirst().at(0).toBool(), false);
}

void OptionsDialogTest::multiFileModeIsOnAndHidden()
{
    dialog_ = makeDialog();
    dialog_->show();
    auto* multiFile = find<QCheckBox>("bsSkinCheckRadioBox7");
    // Multi-file mode is checked but not shown, and with it on, the count box is enabled.
    QVERIFY(multiFile->isChecked());
    QVERIFY(!multiFile->isVisible());
    QVERIFY(dialog_->multiFileMode());
    QVERIFY(find<QComboBox>("bsSkinComboBox2")->isEnabled());
    dialog_->hide();
}

QTEST_MAIN(OptionsDialogTest)
#include "OptionsDialogTest.moc"
