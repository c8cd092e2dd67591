/*
 * Connects the job data in JobList to the JobListView that shows it. Every change goes to jobs_
 * first, and showRow then copies the texts into the view's items. Changes that add or remove rows
 * run inside reshapeView, which holds back rowSelected until the rows match again. Cell reads such
 * as caption and subItem come from the data; tool tips live only in the view's items.
 */
#include "jobs/JobTable.h"

#include "jobs/JobListView.h"
#include "platform/Platform.h"

#include <utility>

namespace jobs {

namespace {

QString textOf(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

}  // namespace

JobTable::JobTable(platform::Platform& platform, QWidget* viewParent)
    : QObject(viewParent), platform_(platform), view_(new JobListView(viewParent))
{
    connect(view_, &QTableWidget::itemSelectionChanged, this, [this] {
        // While rows are being inserted or removed, the row index would not match the data, so the
        // change is only noted here.
        if (reshaping_) {
            selectionMoved_ = true;
            return;
        }
        const int row = selectedRow();
        if (row >= 0)
            emit rowSelected(row);
    });
    connect(view_, &JobListView::listClicked, this, &JobTable::clicked);
    connect(view_, &JobListView::listDoubleClicked, this, &JobTable::doubleClicked);
}

int JobTable::rowCount() const
{
    return jobs_.size();
}

bool JobTable::acceptsMore()
{
    if (!jobs_.full())
        return true;
    platform_.showInfo(QStringLiteral("列表中最多只能添加%1个文件，无法再添加新的文件！").arg(kSlotCount));
    return false;
}

int JobTable::append(const QString& caption, const QStringList& subItems, const engine::TInputOptions& input,
                     const engine::TOutputOptions& output, const JobFacts& facts)
{
    // A full list is refused before anything is stored, so the data and the view never differ in
    // length.
    if (!acceptsMore())
        return -1;
    SubItemTexts texts;
    // QStringList::value returns an empty string for a missing index, so a list with fewer than
    // kSubItemCount texts leaves the rest empty.
    for (int k = 0; k < kSubItemCount; ++k)
        texts[k] = subItems.value(k).toStdString();
    const int row = jobs_.append(caption.toStdString(), texts, input, output, facts);
    reshapeView([&] {
        view_->insertRow(row);
        showRow(row);
    });
    emit rowCountChanged(rowCount());
    return row;
}

void JobTable::remove(int row)
{
    jobs_.remove(row);
    reshapeView([&] { view_->removeRow(row); });
    emit rowCountChanged(rowCount());
}

// While the view gains or loses rows it lags behind the data; a selection
// it moves meanwhile is told once the two agree again.
void JobTable::reshapeView(const std::function<void()>& change)
{
    reshaping_ = true;
    selectionMoved_ = false;
    change();
    reshaping_ = false;
    // std::exchange clears the flag as it reads it. If removing a row above the selection moved
    // the selection down, the row it now sits on is reported once.
    if (std::exchange(selectionMoved_, false) && selectedRow() >= 0)
        emit rowSelected(selectedRow());
}

void JobTable::swap(int a, int b)
{
    // The data is swapped before the a == b check; for equal rows nothing is repainted and no
    // signal is raised.
    jobs_.swap(a, b);
    if (a == b)
        return;
    // Updates are switched off so the two rewritten rows are painted once, not after each cell.
    view_->setUpdatesEnabled(false);
    showRow(a);
    showRow(b);
    // A cell's tool tip tells about its job (a running job's time left).
    for (int column = 0; column < kColumnCount; ++column) {
        QTableWidgetItem* itemA = view_->item(a, column);
        QTableWidgetItem* itemB = view_->item(b, column);
        const QString tip = itemA->toolTip();
        itemA->setToolTip(itemB->toolTip());
        itemB->setToolTip(tip);
    }
    view_->setUpdatesEnabled(true);
    emit rowsChanged();
}

void JobTable::clear()
{
    jobs_.clear();
    reshapeView([&] { view_->setRowCount(0); });
    emit rowCountChanged(0);
}

void JobTable::freeAllSlots()
{
    jobs_.optionSlots().freeAll();
}

// The view's row shows the job's caption and sub-items.
void JobTable::showRow(int row)
{
    const Job& job = jobs_.at(row);
    for (int column = 0; column < kColumnCount; ++column) {
        QTableWidgetItem* item = view_->item(row, column);
        // Items are created on first use, so a row just inserted gets all kColumnCount items.
        // Column 0 shows the caption and column c shows sub-item c - 1.
        if (!item) {
            item = new QTableWidgetItem;
            view_->setItem(row, column, item);
        }
        item->setText(textOf(column == 0 ? job.caption : job.subItems[column - 1]));
    }
}

QString JobTable::caption(int row) const
{
    return textOf(jobs_.at(row).caption);
}

void JobTable::setCaption(int row, const QString& text)
{
    jobs_.setCaption(row, text.toStdString());
    view_->item(row, 0)->setText(text);
    emit rowsChanged();
}

QString JobTable::subItem(int row, int subItem) const
{
    return textOf(jobs_.subItem(row, subItem));
}

void JobTable::setSubItem(int row, int subItem, const QString& text)
{
    jobs_.setSubItem(row, subItem, text.toStdString());
    // Column subItem + 1, because column 0 holds the caption. The signal is sent even when the
    // text did not change.
    view_->item(row, subItem + 1)->setText(text);
    emit subItemWritten(row, subItem);
}

QStringList JobTable::cells(int row) const
{
    const Job& job = jobs_.at(row);
    QStringList result{textOf(job.caption)};
    for (const std::string& text : job.subItems)
        result << textOf(text);
    return result;
}

QStringList JobTable::captions() const
{
    QStringList result;
    for (int row = 0; row < rowCount(); ++row)
        result << textOf(jobs_.at(row).caption);
    return result;
}

QStringList JobTable::subItemOfEveryRow(int subItem) const
{
    QStringList result;
    for (int row = 0; row < rowCount(); ++row)
        result << this->subItem(row, subItem);
    return result;
}

void JobTable::setTask(int row, std::optional<TaskLink> task)
{
    jobs_.setTask(row, task);
    // The cell takes its text from the data after setTask, which derives the task number's
    // sub-item.
    view_->item(row, siTaskNumber + 1)->setText(textOf(jobs_.subItem(row, siTaskNumber)));
    emit subItemWritten(row, siTaskNumber);
}

int JobTable::selectedRow() const
{
    const QModelIndexList rows = view_->selectionModel()->selectedRows();
    // Single selection allows at most one row, so the first selected row is the only one.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void JobTable::selectRow(int row)
{
    if (row < 0) {
        view_->clearSelection();
        return;
    }
    jobs_.at(row);  // throws for a row that does not exist
    view_->selectRow(row);
    // NoUpdate moves the current cell to column 0 without changing the selection made on the line
    // above.
    view_->setCurrentCell(row, 0, QItemSelectionModel::NoUpdate);
}

}  // namespace jobs
