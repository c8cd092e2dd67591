/*
 * Drives JobTable, the Qt table of conversion jobs, through a fixture that gives each job its own
 * texts in every cell, its own task link, duration and output file name, so any row or slot that
 * lands in the wrong place fails a comparison. The tests cover the column layout and whole-row
 * selection using real mouse and key events. They check that append, remove, swap and clear keep
 * rows, option slots, tool tips and selection in step. They also cover the refusal of jobs beyond
 * the slot limit, seen in the recording platform's info messages, and the eliding of long paths
 * together with their tool tips. Every widget needs the one shared QApplication, which each
 * fixture fetches before building any widget.
 */
#include "jobs/JobTable.h"

#include "jobs/JobColumns.h"
#include "jobs/JobListView.h"
#include "jobs/PathElision.h"
#include "support/QtPrinting.h"
#include "support/RecordingPlatform.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QWidget>

#include <stdexcept>
#include <vector>

using jobs::JobTable;

namespace {

// One application for the whole run, never destroyed: Qt Test's input
// devices outlive every test and must not outlive the application.
QApplication& application()
{
    // QApplication keeps references to argc and argv, so both are static and live as long as the
    // application does.
    static int argc = 1;
    static char name[] = "jobs_table_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Sub-item 7 shows the job's task (factsOf).
QStringList subItemsOf(int job)
{
    QStringList items;
    // Each text names its job and sub-item, such as "j0s2" for job 0, sub-item 2, so a cell that
    // moved to another row or column fails the comparison.
    for (int k = 0; k < jobs::kSubItemCount; ++k)
        items << QStringLiteral("j%1s%2").arg(job).arg(k);
    // The table shows a task link as index + 1 and ignores the text passed in, so factsOf's link
    // job + 9 appears as job + 10; writing that here lets a whole row compare equal, e.g. job 2
    // has link 11 and shows "12".
    items[jobs::siTaskNumber] = QString::number(job + 10);
    return items;
}

jobs::JobFacts factsOf(int job)
{
    // The duration equals the job number, so the records of two jobs never look alike.
    return {.durationUs = job, .task = jobs::TaskLink{job + 9}};
}

QString captionOf(int job)
{
    return QStringLiteral("/媒体/source%1.avi").arg(job);
}

engine::TOutputOptions outputOf(int job)
{
    engine::TOutputOptions output;
    output.FileName = "out" + std::to_string(job);
    return output;
}

class JobTableTest : public ::testing::Test {
protected:
    void addJobs(int count)
    {
        // append returns the row it used, so on an empty table job k must land at row k; a failed
        // ASSERT_EQ ends only this helper, not the test.
        for (int job = 0; job < count; ++job)
            ASSERT_EQ(table_.append(captionOf(job), subItemsOf(job), {}, outputOf(job), factsOf(job)), job);
    }

    // Row `row` shows job `job` in all 25 cells, and slot `row` holds its records.
    void expectJobAt(int job, int row)
    {
        // Column 0 shows the caption and column k + 1 shows sub-item k, which is why other tests
        // address sub-item cells as 1 + the sub-item index.
        EXPECT_EQ(table_.cells(row), QStringList{captionOf(job)} + subItemsOf(job)) << "row " << row;
        EXPECT_EQ(table_.facts(row).task, factsOf(job).task) << "row " << row;
        EXPECT_EQ(table_.outputSlot(row).FileName, outputOf(job).FileName) << "row " << row;
    }

    QApplication& app_ = application();  // before any widget
    testsupport::RecordingPlatform platform_;
    // Members are built in declaration order: the application first, then parent_, which table_
    // takes as its parent widget and which is destroyed after it.
    QWidget parent_;
    JobTable table_{platform_, &parent_};
};

}  // namespace

// The view shows the column table as it is, keeps in sight what a user
// follows a conversion by, and selects one whole row at a click that no
// click or key turns into an editor.
TEST_F(JobTableTest, TheListViewShowsItsColumnsAndSelectsOneWholeRow)
{
    jobs::JobListView* view = table_.view();
    EXPECT_EQ(view->objectName(), QStringLiteral("lvFiles"));
    ASSERT_EQ(view->columnCount(), jobs::kColumnCount);
    // The seven visible columns, and a few of the hidden ones, which keep
    // their headers.
    const struct {
        int column;
        const char* header;
        int width;
    } expected[] = {{0, "输入文件", 80}, {1, "视频时间", 70}, {2, "文件大小", 70},   {3, "输出文件", 80},
                    {4, "转换进度", 70}, {5, "", 0},          {6, "当前时间", 80},   {7, "转换大小", 80},
                    {8, "视频序号", 0},  {9, "视频类别", 0},  {16, "视频分辨率", 0}, {24, "NormType", 0}};
    for (const auto& c : expected) {
        EXPECT_EQ(view->horizontalHeaderItem(c.column)->text(), QString::fromUtf8(c.header)) << c.column;
        EXPECT_EQ(view->columnWidth(c.column), c.width) << c.column;
    }
    int shown = 0;
    for (int column = 0; column < jobs::kColumnCount; ++column)
        shown += view->columnWidth(column) > 0;
    // Hidden columns have width zero, so counting positive widths counts the visible ones.
    EXPECT_EQ(shown, 7);
    EXPECT_TRUE(view->showGrid());

    addJobs(3);
    parent_.resize(700, 200);
    view->resize(700, 200);
    parent_.show();
    // Cell rectangles, and so the click positions below, only have meaning once the window is
    // shown and exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent_));
    const auto cellCentre = [&](int row, int column) {
        return view->visualRect(view->model()->index(row, column)).center();
    };
    const auto selectedRows = [&] {
        std::vector<int> rows;
        for (const QModelIndex& index : view->selectionModel()->selectedRows())
            rows.push_back(index.row());
        return rows;
    };
    // selectedRows() reports only rows whose every column is selected, so a click on one cell that
    // yields {1} shows the whole row was selected.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellCentre(1, 1 + jobs::siOutputName));
    EXPECT_EQ(selectedRows(), std::vector<int>{1});
    // Neither Ctrl nor Shift extends the selection: each click leaves only the clicked row
    // selected.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, cellCentre(2, 0));
    EXPECT_EQ(selectedRows(), std::vector<int>{2});
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, cellCentre(0, 0));
    EXPECT_EQ(selectedRows(), std::vector<int>{0});

    // Double-click, F2 and typing are the usual ways to start editing; none may open an editor,
    // and afterwards row 0 must still hold job 0's texts unchanged.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cellCentre(0, 1 + jobs::siOutputName));
    QTest::keyClick(view, Qt::Key_F2);
    QTest::keyClicks(view, QStringLiteral("x"));
    EXPECT_EQ(view->findChild<QLineEdit*>(), nullptr);  // no cell editor was opened
    QTest::keyClick(view, Qt::Key_Return);
    expectJobAt(0, 0);
    parent_.hide();
}

TEST_F(JobTableTest, HiddenColumnsCannotBeWidenedPastOnePixel)
{
    QHeaderView* header = table_.view()->horizontalHeader();
    // A hidden column snaps back to 1 pixel whatever width is asked for, while a visible one takes
    // the width given.
    header->resizeSection(9, 120);  // "视频类别", hidden
    EXPECT_EQ(header->sectionSize(9), 1);
    header->resizeSection(5, 40);  // the speed column, hidden
    EXPECT_EQ(header->sectionSize(5), 1);
    header->resizeSection(1, 120);  // "视频时间", visible
    EXPECT_EQ(header->sectionSize(1), 120);
}

TEST_F(JobTableTest, AppendAddsARowWithItsSlotUnselected)
{
    // The spy counts emissions: each append must emit rowCountChanged once.
    QSignalSpy counts(&table_, &JobTable::rowCountChanged);
    addJobs(2);
    EXPECT_EQ(table_.rowCount(), 2);
    expectJobAt(1, 1);
    EXPECT_EQ(table_.selectedRow(), -1);
    EXPECT_EQ(counts.count(), 2);
    EXPECT_EQ(table_.optionSlots().usedCount(), 2);

    // Sub-items not given are empty.
    EXPECT_EQ(table_.append(QStringLiteral("/a.avi"), {QStringLiteral("00:00:01")}, {}, {}), 2);
    EXPECT_EQ(table_.subItem(2, 0), QStringLiteral("00:00:01"));
    EXPECT_EQ(table_.subItem(2, 23), QString());
}

TEST_F(JobTableTest, RemoveAndSwapKeepRowsAndSlotsInStep)
{
    addJobs(4);
    // Removing row 1 closes the gap: later jobs move up a row with their records, and the highest
    // slot, 3, is freed, so slot k keeps following row k.
    table_.remove(1);
    ASSERT_EQ(table_.rowCount(), 3);
    expectJobAt(0, 0);
    expectJobAt(2, 1);
    expectJobAt(3, 2);
    EXPECT_EQ(table_.optionSlots().usedCount(), 3);
    EXPECT_FALSE(table_.optionSlots().isUsed(3));

    // A tool tip tells about its job (a running one's time left) and goes with it.
    QTableWidgetItem* progress = table_.view()->item(1, 1 + jobs::siProgress);
    progress->setToolTip(QStringLiteral("剩余 00:00:29"));
    table_.swap(2, 1);
    expectJobAt(3, 1);
    expectJobAt(2, 2);
    EXPECT_EQ(table_.optionSlots().usedCount(), 3);
    EXPECT_EQ(table_.view()->item(1, 1 + jobs::siProgress)->toolTip(), QString());
    EXPECT_EQ(table_.view()->item(2, 1 + jobs::siProgress)->toolTip(), QStringLiteral("剩余 00:00:29"));

    // Sub-item 7 only shows the job's task.
    EXPECT_THROW(table_.setSubItem(0, jobs::siTaskNumber, QStringLiteral("1")), std::logic_error);
    table_.setTask(0, std::nullopt);
    EXPECT_EQ(table_.view()->item(0, 1 + jobs::siTaskNumber)->text(), QString());
    table_.setTask(0, jobs::TaskLink{0});
    EXPECT_EQ(table_.view()->item(0, 1 + jobs::siTaskNumber)->text(), QStringLiteral("1"));
}

TEST_F(JobTableTest, ClearEmptiesTheListAndFreesEverySlot)
{
    addJobs(3);
    table_.selectRow(1);
    // clear also drops the selection, and the next append starts again at row 0 with slot 0.
    table_.clear();
    EXPECT_TRUE(table_.isEmpty());
    EXPECT_EQ(table_.selectedRow(), -1);
    EXPECT_EQ(table_.optionSlots().usedCount(), 0);
    addJobs(1);
    expectJobAt(0, 0);
}

TEST_F(JobTableTest, SelectingARowRaisesTheSelectionEvent)
{
    addJobs(3);
    QSignalSpy selected(&table_, &JobTable::rowSelected);
    table_.selectRow(2);
    EXPECT_EQ(table_.selectedRow(), 2);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toInt(), 2);
    // Clearing the selection with -1 emits no rowSelected; only choosing a row does.
    table_.selectRow(-1);
    EXPECT_EQ(table_.selectedRow(), -1);
    EXPECT_EQ(selected.count(), 1);
}

TEST_F(JobTableTest, AClickBelowTheRowsClearsTheSelectionAndCounts)
{
    addJobs(2);
    parent_.resize(600, 400);
    table_.view()->setGeometry(0, 0, 600, 400);
    parent_.show();
    table_.selectRow(1);
    QSignalSpy clicks(&table_, &JobTable::clicked);
    QSignalSpy doubleClicks(&table_, &JobTable::doubleClicked);
    QWidget* area = table_.view()->viewport();
    // Two rows fill only the top of a 400-pixel viewport, so a point 5 pixels above its bottom
    // hits no row: the selection is cleared, yet it still counts as a click.
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(20, area->height() - 5));
    EXPECT_EQ(table_.selectedRow(), -1);
    EXPECT_EQ(clicks.count(), 1);

    const QPoint onRow0 = table_.view()->visualRect(table_.view()->model()->index(0, 0)).center();
    QTest::mouseClick(area, Qt::LeftButton, {}, onRow0);
    EXPECT_EQ(table_.selectedRow(), 0);
    EXPECT_EQ(clicks.count(), 2);
    QTest::mouseDClick(area, Qt::LeftButton, {}, onRow0);
    EXPECT_EQ(doubleClicks.count(), 1);
}

TEST_F(JobTableTest, The502ndJobIsRefusedWithAMessage)
{
    // Filling every slot gives 501 rows here without any message; the next append returns -1, adds
    // no row and posts one info naming the limit.
    addJobs(jobs::kSlotCount);
    EXPECT_TRUE(platform_.infos.isEmpty());
    EXPECT_EQ(table_.append(captionOf(999), subItemsOf(999), {}, outputOf(999), factsOf(999)), -1);
    EXPECT_EQ(table_.rowCount(), 501);
    ASSERT_EQ(platform_.infos.size(), 1);
    EXPECT_TRUE(platform_.infos.first().contains(QStringLiteral("501")));
    expectJobAt(500, 500);
    // Asking a full table whether it accepts more also posts an info, the second one.
    EXPECT_FALSE(table_.acceptsMore());
    EXPECT_EQ(platform_.infos.size(), 2);

    // Removing one job frees a slot, so the refused job fits again at the end, at row 500.
    table_.remove(0);
    EXPECT_TRUE(table_.acceptsMore());
    EXPECT_EQ(table_.append(captionOf(7), subItemsOf(7), {}, outputOf(7), factsOf(7)), 500);
}

TEST_F(JobTableTest, CellAccessOutsideTheTableIsAnError)
{
    addJobs(1);
    // Rows run from 0 to rowCount - 1 and sub-items from 0 to 23; anything else throws
    // out_of_range. Sub-item 3 holds the progress text.
    EXPECT_THROW(table_.subItem(1, 0), std::out_of_range);
    EXPECT_THROW(table_.subItem(0, 24), std::out_of_range);
    EXPECT_THROW(table_.remove(3), std::out_of_range);
    table_.setSubItem(0, jobs::siProgress, QStringLiteral("37%"));
    EXPECT_EQ(table_.subItem(0, 3), QStringLiteral("37%"));
}

// The 80-pixel path columns keep the file name in view, and the whole text
// is the cell's tool tip unless the cell has one of its own.
TEST_F(JobTableTest, LongPathsLoseTheirMiddleAndShowWholeAsToolTips)
{
    jobs::JobListView* view = table_.view();
    parent_.resize(700, 200);
    view->resize(700, 200);
    parent_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent_));
    const QString path = QStringLiteral("/home/用户/视频/一个很长的文件夹名字/另一个很长的文件夹名字/假期.avi");
    table_.append(path, subItemsOf(0), {}, outputOf(0), factsOf(0));

    // The folders go first, then the middle of the name; what fits stays whole.
    const QFontMetrics metrics = view->fontMetrics();
    // nameWidth is what the ellipsis, a slash and the file name take up; two spare pixels are
    // enough to keep all three.
    const int nameWidth = metrics.horizontalAdvance(QStringLiteral("…/假期.avi"));
    EXPECT_EQ(jobs::elidedPath(path, metrics, metrics.horizontalAdvance(path)), path);
    EXPECT_EQ(jobs::elidedPath(path, metrics, nameWidth + 2), QStringLiteral("…/假期.avi"));
    // A path narrower than its own name keeps an ellipsis and the end of the name, within the
    // width given.
    const QString narrow = jobs::elidedPath(QStringLiteral("/a/一个很长很长很长的文件名字.avi"), metrics, nameWidth);
    // How much of the name's end is kept depends on the font's widths ("…avi"
    // or "….avi"); that the end is kept does not.
    EXPECT_TRUE(narrow.contains(QStringLiteral("…")) && narrow.endsWith(QStringLiteral("avi"))) << narrow.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(narrow), nameWidth);

    const auto tipAt = [&](int column) {
        // The tool tip is requested with a help event sent straight to the viewport; hiding any
        // earlier tip first means a visible tip comes from this event.
        QToolTip::hideText();
        const QPoint at = view->visualRect(view->model()->index(0, column)).center();
        QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // The caption cell's tip is the whole path; the output column falls back to its own text; a
    // tip set on the progress cell wins over its text.
    EXPECT_EQ(tipAt(0), path);
    EXPECT_EQ(tipAt(1 + jobs::siOutputName), QStringLiteral("j0s2"));
    view->item(0, 1 + jobs::siProgress)->setToolTip(QStringLiteral("剩余 00:00:10"));
    EXPECT_EQ(tipAt(1 + jobs::siProgress), QStringLiteral("剩余 00:00:10"));
    parent_.hide();
}
