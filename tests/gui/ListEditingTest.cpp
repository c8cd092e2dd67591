// Editing the job list through the window: delete, clear, move and rename,
// with the engine's tasks and the option slots kept in step, and the names
// a rename refuses.

#include "JobFlowFixture.h"

#include "app/CommandEvents.h"
#include "app/JobListPanel.h"
#include "app/MainMenu.h"
#include "app/NameEditor.h"
#include "app/OutputPanel.h"
#include "app/ProfileSelectors.h"
#include "app/ToolBar.h"
#include "engine/Converter.h"
#include "engine/Player.h"
#include "jobs/JobListView.h"
#include "jobs/JobTable.h"
#include "preview/PositionSlider.h"
#include "preview/PreviewPane.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QFileInfo>
#include <QTest>
#include <QToolButton>

#include <memory>

using app::Command;
using testsupport::JobFlowFixture;

// Each test gets a new JobFlowFixture from init and drops it in cleanup, so no row, engine task or
// option slot carries over from one test to the next.
class ListEditingTest : public QObject {
    Q_OBJECT
private slots:
    void init() { f_ = std::make_unique<JobFlowFixture>(); }
    void cleanup() { f_.reset(); }

    void deletingTheThirdOfFiveRenumbersTheTasksAndSelectsTheFirst();
    void deletingTheOnlyRowEmptiesTheList();
    void deleteAndRenameWithoutASelectedRowOnlyTell();
    void clearingEmptiesListEngineAndSlots();
    void movingExchangesWholeJobs();
    void renamingTakesTheTypedNameWithTheProfilesExtension();
    void renamingRefusesNamesThatLeaveTheFolderOrLoseAFile();
    void leavingTheEditorAppliesTheNameAndEscapeCancels();

private:
    jobs::JobTable& table() { return f_->table(); }
    app::MainWindow& window() { return f_->window(); }
    app::NameEditor* editor() { return window().jobListPanel().nameEditor(); }
    // Every row's source is the source of the task its job is linked to
    // (sub-item 7 shows it), and of its input slot.
    void verifyRowsMatchTasksAndSlots();

    std::unique_ptr<JobFlowFixture> f_;
};

// The three counts are compared first, so the loop cannot index past the engine's tasks or the
// slots. Then, for each row, sub-item 7 holds its task's index plus one (task 0 shows "1"), and
// both the engine's source file and the slot's input file equal the row's caption. A failing check
// here leaves only this helper; QTest still records the failure, so the calling test fails but
// goes on.
void ListEditingTest::verifyRowsMatchTasksAndSlots()
{
    engine::Converter& engine = window().converter();
    QCOMPARE(engine.TaskCount(), table().rowCount());
    QCOMPARE(table().optionSlots().usedCount(), table().rowCount());
    for (int row = 0; row < table().rowCount(); ++row) {
        // taskOf is empty for a row with no linked task, and QVERIFY leaves the helper before task
        // is dereferenced.
        const std::optional<jobs::TaskLink> task = table().taskOf(row);
        QVERIFY(task);
        QCOMPARE(table().subItem(row, jobs::siTaskNumber), QString::number(task->index + 1));
        QCOMPARE(QString::fromStdString(engine.TaskSourceFile(task->index)), table().caption(row));
        QCOMPARE(QString::fromStdString(table().optionSlots().input(row).FileName), table().caption(row));
    }
}

// Of five rows, row 2 (c.avi) is removed. The rest close up, so d and e become rows 2 and 3, their
// task numbers go from 4 and 5 to 3 and 4, and the selection moves to row 0.
void ListEditingTest::deletingTheThirdOfFiveRenumbersTheTasksAndSelectsTheFirst()
{
    f_->addRows({"a.avi", "b.avi", "c.avi", "d.avi", "e.avi"});
    table().selectRow(2);
    window().toolBar().button("bsSkinButton7")->click();

    QCOMPARE(table().rowCount(), 4);
    QCOMPARE(table().subItemOfEveryRow(2), (QStringList{"a.avi", "b.avi", "d.avi", "e.avi"}));
    QCOMPARE(table().subItemOfEveryRow(7), (QStringList{"1", "2", "3", "4"}));
    verifyRowsMatchTasksAndSlots();
    // Slots 0 to 4 were in use; after one row goes, slot 4 is the free one, not slot 2, so the
    // slots close up with the rows instead of leaving a hole.
    QVERIFY(!table().optionSlots().isUsed(4));
    QCOMPARE(table().selectedRow(), 0);
    QCOMPARE(window().previewPane().previewFile(), table().caption(0));  // selection ran
    QVERIFY(window().commands().isEnabled(Command::Delete));

    // Moved rows keep their task numbers; deleting one of them still finds its task.
    table().selectRow(3);
    window().bsSkinButton3Click();  // e above d
    table().selectRow(2);
    // After the move, row 2 holds e.avi, whose task is index 3. Deleting it through the menu item
    // must find that task through the row's link, not through the row's position, or d's task
    // would be removed.
    window().mainMenu().item("N13")->trigger();
    QCOMPARE(table().subItemOfEveryRow(2), (QStringList{"a.avi", "b.avi", "d.avi"}));
    verifyRowsMatchTasksAndSlots();
}

// With one row the player is open. Removing that row must close the player, put the slider back to
// 0, show the empty-list picture and disable four commands, while Add stays enabled.
void ListEditingTest::deletingTheOnlyRowEmptiesTheList()
{
    f_->addRows({"a.avi"});
    QVERIFY(window().player().IsOpen());
    window().btnRemoveClick();

    QCOMPARE(table().rowCount(), 0);
    QCOMPARE(window().converter().TaskCount(), 0);
    QVERIFY(!window().jobListPanel().emptyListPicture()->isHidden());
    QVERIFY(!window().player().IsOpen());
    QCOMPARE(window().previewPane().slider()->value(), 0);
    for (Command c : {Command::Delete, Command::Rename, Command::Clear, Command::Start})
        QVERIFY(!window().commands().isEnabled(c));
    QVERIFY(window().commands().isEnabled(Command::Add));
}

// No row is selected. Removing and both rename commands only post a message to the recording
// platform, while the double click posts none, so three messages are expected from four calls.
void ListEditingTest::deleteAndRenameWithoutASelectedRowOnlyTell()
{
    f_->addRows({"a.avi", "b.avi"});
    table().selectRow(-1);
    window().btnRemoveClick();
    window().bsSkinButton21Click();
    window().mainMenu().item("N26")->trigger();  // 重新命名
    window().lvFilesDblClick();                  // says nothing

    QCOMPARE(f_->platform().infos,
             (QStringList{"请先选择您需要删除的项目！", "请先选中您需要重命名的项目！", "请先选中您需要重命名的项目！"}));
    QCOMPARE(table().rowCount(), 2);
    QVERIFY(editor()->isHidden());

    // Moving without a selected row, or beyond the ends, changes nothing.
    const QStringList before = table().captions();
    window().bsSkinButton3Click();
    table().selectRow(0);
    window().bsSkinButton3Click();
    table().selectRow(1);
    window().bsSkinButton4Click();
    QCOMPARE(table().captions(), before);
    QCOMPARE(table().selectedRow(), 1);
}

// Started and then BatchEnded put the commands in their state after a finished batch. Clearing
// from there must empty rows, tasks and slots, and set firstFree back to 0, so the next file added
// takes slot 0.
void ListEditingTest::clearingEmptiesListEngineAndSlots()
{
    f_->addRows({"a.avi", "b.avi", "c.avi"});
    window().commands().apply(app::CommandEvent::Started);
    window().commands().apply(app::CommandEvent::BatchEnded);  // Done: Clear is the only list command
    window().toolBar().button("bsSkinButton8")->click();

    QCOMPARE(table().rowCount(), 0);
    QCOMPARE(window().converter().TaskCount(), 0);
    QCOMPARE(table().optionSlots().usedCount(), 0);
    QCOMPARE(table().optionSlots().firstFree(), 0);
    QVERIFY(!window().jobListPanel().emptyListPicture()->isHidden());
    QVERIFY(!window().player().IsOpen());
    QVERIFY(window().commands().isEnabled(Command::Add));
    QVERIFY(!window().commands().isEnabled(Command::Clear));
    // The clear posts no message to the platform.
    QVERIFY(f_->platform().infos.isEmpty());
}

void ListEditingTest::movingExchangesWholeJobs()
{
    f_->addRows({"a.avi", "b.avi", "c.avi"});
    table().selectRow(2);
    window().bsSkinButton4Click();  // the last row cannot go down
    // Rows 1 and 2 are read after the refused move, so the checks below measure the swap alone.
    const QStringList row1 = table().cells(1);
    const QStringList row2 = table().cells(2);
    const std::string slot2 = table().optionSlots().output(2).FileName;

    window().mainMenu().item("N31")->trigger();  // 上移文件

    QCOMPARE(table().cells(1), row2);
    QCOMPARE(table().cells(2), row1);
    // Only the output slot is compared here; verifyRowsMatchTasksAndSlots covers the inputs and
    // the tasks.
    QCOMPARE(table().optionSlots().output(1).FileName, slot2);
    QCOMPARE(table().selectedRow(), 1);
    QCOMPARE(window().previewPane().previewFile(), table().caption(1));
    verifyRowsMatchTasksAndSlots();

    // The panel's own button moves the row back down, and the selection follows it to row 2.
    window().jobListPanel().moveDownButton()->click();
    QCOMPARE(table().cells(2), row2);
    QCOMPARE(table().selectedRow(), 2);
}

void ListEditingTest::renamingTakesTheTypedNameWithTheProfilesExtension()
{
    // The window is shown because a child widget only counts as visible when its window is.
    window().show();
    f_->addRows({"a.avi", "b.avi"});
    table().selectRow(1);
    window().jobListPanel().renameButton()->click();

    QVERIFY(editor()->isVisible());
    QCOMPARE(editor()->parentWidget(), table().view()->viewport());
    // The editor opens on the name without its extension: b.avi gives b.
    QCOMPARE(editor()->text(), QStringLiteral("b"));
    // The editor lies over column 3 of the edited row, in the list's viewport, with that cell's
    // top left and the column's width.
    const QRect cell = table().view()->visualRect(table().view()->model()->index(1, 3));
    QCOMPARE(editor()->geometry().topLeft(), cell.topLeft());
    QCOMPARE(editor()->width(), table().view()->columnWidth(3));

    editor()->setText(QString());  // empty: nothing applied, the editor stays
    window().edtExit();
    QVERIFY(editor()->isVisible());
    QCOMPARE(table().subItem(1, 2), QStringLiteral("b.avi"));

    editor()->setText(QStringLiteral("clip.avi"));
    window().edtExit();
    QVERIFY(editor()->isHidden());
    // A typed extension stays part of the name: clip.avi gets the profile's .avi as well, giving
    // clip.avi.avi, and the output slot takes that name inside the output folder.
    QCOMPARE(table().subItem(1, 2), QStringLiteral("clip.avi.avi"));
    QCOMPARE(QString::fromStdString(table().optionSlots().output(1).FileName), f_->out() + "/clip.avi.avi");

    // A double click edits the selected row too; the extension is the chosen profile's.
    window().profileSelectors().setCategoryIndex(2);  // 高清视频 300 (.avi); 302 gives .mp4
    window().profileSelectors().setProfileIndex(2);
    QWidget* viewport = table().view()->viewport();
    // The double click lands on column 0 of the selected row 1. The editor opens on clip.avi,
    // which is clip.avi.avi with its last extension taken off.
    QTest::mouseDClick(viewport, Qt::LeftButton, {},
                       table().view()->visualRect(table().view()->model()->index(1, 0)).center());
    QCOMPARE(editor()->text(), QStringLiteral("clip.avi"));
    // A name with non-ASCII letters and a space is taken as typed and gets the new profile's .mp4.
    editor()->setText(QStringLiteral("视频 一"));
    window().edtExit();
    QCOMPARE(table().subItem(1, 2), QStringLiteral("视频 一.mp4"));
    QVERIFY(f_->platform().infos.isEmpty());
}

void ListEditingTest::renamingRefusesNamesThatLeaveTheFolderOrLoseAFile()
{
    f_->addRows({"a.avi", "b.avi"});
    // Row 2 reads out/mine.avi from the output folder itself, so its output becomes mine_1.avi.
    // Both of those names are ones that renaming row 0 must refuse.
    f_->addThroughDialog({f_->clip(f_->out() + "/mine.avi")});  // row 2 reads out/mine.avi, writes mine_1.avi
    QCOMPARE(table().subItem(2, 2), QStringLiteral("mine_1.avi"));
    table().selectRow(0);
    window().mainMenu().item("N26")->trigger();  // 重新命名

    const struct {
        const char* typed;
        const char* why;
    } refused[] = {
        {"../a", "“/”"}, {"sub/a", "“/”"},  {"a\\b", "“\\”"},       {"..", "“..”"},
        {".", "“.”"},    {"b", "其他项目"}, {"mine_1", "其他项目"}, {"mine", "源文件"},
    };
    // Each refused name leaves the editor open and posts exactly one message that contains the
    // reason fragment. The messages are cleared each round, so the count stays at 1.
    for (const auto& c : refused) {
        f_->platform().infos.clear();
        editor()->setText(QString::fromUtf8(c.typed));
        window().edtExit();
        QVERIFY2(!editor()->isHidden(), c.typed);
        QCOMPARE(f_->platform().infos.size(), 1);
        QVERIFY2(f_->platform().infos.first().contains(QString::fromUtf8(c.why)), c.typed);
    }
    // None of the refused names reached any row.
    QCOMPARE(table().subItemOfEveryRow(2), (QStringList{"a.avi", "b.avi", "mine_1.avi"}));

    // Its own name again is fine.
    editor()->setText(QStringLiteral("a"));
    window().edtExit();
    QVERIFY(editor()->isHidden());

    // Left open on a refused name, the editor closes when another row is
    // selected: the name never reaches a row it was not typed for.
    window().mainMenu().item("N26")->trigger();  // 重新命名
    // b is refused because row 1 already has that name, so the editor is still open on row 0 when
    // row 1 gets selected.
    editor()->setText(QStringLiteral("b"));
    window().edtExit();
    table().selectRow(1);
    QVERIFY(editor()->isHidden());
    QCOMPARE(table().subItemOfEveryRow(2), (QStringList{"a.avi", "b.avi", "mine_1.avi"}));
}

void ListEditingTest::leavingTheEditorAppliesTheNameAndEscapeCancels()
{
    // The window is shown and made active so the focus really moves, since losing focus is one of
    // the ways this test applies a name.
    app::MainWindow& w = window();
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    f_->addRows({"a.avi"});

    w.bsSkinButton21Click();
    // QTRY_VERIFY waits, processing events, until the editor holds the focus, so the check does
    // not depend on when the focus arrives.
    QTRY_VERIFY(editor()->hasFocus());
    QTest::keyClicks(editor(), QStringLiteral("x"));  // the text was selected: it is replaced
    QTest::keyClick(editor(), Qt::Key_Return);
    QVERIFY(editor()->isHidden());
    // After Return the keyboard goes back to the list view.
    QVERIFY(table().view()->hasFocus());
    QCOMPARE(table().subItem(0, 2), QStringLiteral("x.avi"));

    w.bsSkinButton21Click();
    QTRY_VERIFY(editor()->hasFocus());
    QTest::keyClicks(editor(), QStringLiteral("y"));
    // Escape drops the typed y, so the row keeps x.avi.
    QTest::keyClick(editor(), Qt::Key_Escape);
    QVERIFY(editor()->isHidden());
    QCOMPARE(table().subItem(0, 2), QStringLiteral("x.avi"));

    // The focus going to another control applies the name as well.
    w.bsSkinButton21Click();
    QTRY_VERIFY(editor()->hasFocus());
    QTest::keyClicks(editor(), QStringLiteral("z"));
    // Moving the focus to the output panel's button applies z without any Return.
    w.outputPanel().openButton()->setFocus();
    QCOMPARE(table().subItem(0, 2), QStringLiteral("z.avi"));

    // A refused name (Return, or the focus going elsewhere) keeps the text
    // and the keyboard: what is typed next goes on into the name.
    f_->addThroughDialog({f_->clip(QStringLiteral("b.avi"))});
    QCOMPARE(table().rowCount(), 2);
    table().selectRow(1);
    w.bsSkinButton21Click();
    QTRY_VERIFY(editor()->hasFocus());
    QTest::keyClicks(editor(), QStringLiteral("z"));
    QTest::keyClick(editor(), Qt::Key_Return);
    QCOMPARE(f_->platform().infos.size(), 1);
    QVERIFY(editor()->isVisible());
    QVERIFY(editor()->hasFocus());
    w.outputPanel().openButton()->setFocus();
    // Losing the focus with a refused name posts a second message and takes the focus back. The 2
    // typed next is added to z, giving z2, which no other row uses.
    QCOMPARE(f_->platform().infos.size(), 2);
    QVERIFY(editor()->hasFocus());
    QTest::keyClicks(editor(), QStringLiteral("2"));
    QTest::keyClick(editor(), Qt::Key_Return);
    QVERIFY(editor()->isHidden());
    QCOMPARE(table().subItem(1, 2), QStringLiteral("z2.avi"));
}

QTEST_MAIN(ListEditingTest)
#include "ListEditingTest.moc"
