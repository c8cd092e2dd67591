#pragma once
// The job table: the job list (JobList.h, the plain data: every job's
// caption, sub-items, identity and option slot) and the list view that
// shows it. The table is the one owner of both: every change goes through
// it, into the data first and then into the view's row, so the view always
// shows the data and every read comes from the data. Row i is one job: a
// caption (the source path) and 24 sub-item texts (see JobColumns.h);
// option slot i holds its input and output records. At most 501 jobs.
//
// Everything here runs on the UI thread.

#include "jobs/JobList.h"

#include <QObject>
#include <QStringList>

#include <functional>

namespace platform {
class Platform;
}

namespace jobs {

class JobListView;

class JobTable : public QObject {
    Q_OBJECT
public:
    // Creates the list view lvFiles as a child of `viewParent`. The platform
    // shows the refusal of a job beyond the 501st.
    JobTable(platform::Platform& platform, QWidget* viewParent);

    JobListView* view() const { return view_; }

    int rowCount() const;
    bool isEmpty() const { return rowCount() == 0; }

    // False, after telling the user through the platform ("提示") that the
    // list holds at most 501 jobs, when the list is full. Adding code asks
    // before it does any work for a new job.
    bool acceptsMore();

    // Adds a row at the end with its caption, sub-items (missing ones
    // empty; sub-item 7 shows the task of `facts`) and facts, and stores
    // its records in the next slot. Does not select it. Returns the new
    // row, or -1 when the list is full (refused as above, nothing written).
    int append(const QString& caption, const QStringList& subItems, const engine::TInputOptions& input,
               const engine::TOutputOptions& output, const JobFacts& facts = {});
    // Deletes row k; the slots after it move down one place.
    void remove(int row);
    // Exchanges two rows, all 25 cells with their tool tips, and their
    // slots, repainting once.
    void swap(int a, int b);
    // Deletes every row and frees every slot.
    void clear();
    // Initialise output slots (Button15Click, "初始化数值"): every slot free.
    void freeAllSlots();

    QString caption(int row) const;
    void setCaption(int row, const QString& text);
    QString subItem(int row, int subItem) const;
    // Any sub-item but 7, which shows the job's task (setTask).
    void setSubItem(int row, int subItem, const QString& text);
    // The caption and the 24 sub-items of a row.
    QStringList cells(int row) const;
    // Every row's caption (its source), and every row's text of one sub-item.
    QStringList captions() const;
    QStringList subItemOfEveryRow(int subItem) const;

    // The selected row, or -1.
    int selectedRow() const;
    // Selects `row` (raising rowSelected); -1 clears the selection.
    void selectRow(int row);

    // The jobs as data, for reading.
    const JobList& jobs() const { return jobs_; }
    // A job's identity, and the row of a job (nothing when it is gone).
    JobId jobId(int row) const { return jobs_.at(row).id; }
    std::optional<int> rowOf(JobId id) const { return jobs_.rowOf(id); }
    // What the list keeps of a job as values (its duration, its task).
    const JobFacts& facts(int row) const { return jobs_.at(row).facts; }
    // The converter's task that holds the job of `row`, if any, and linking
    // the job to another task or none; sub-item 7 shows it. Only the
    // converter's task list (ConverterTasks.h) links jobs.
    std::optional<TaskLink> taskOf(int row) const { return jobs_.taskOf(row); }
    void setTask(int row, std::optional<TaskLink> task);

    OptionSlots& optionSlots() { return jobs_.optionSlots(); }
    const OptionSlots& optionSlots() const { return jobs_.optionSlots(); }
    engine::TInputOptions& inputSlot(int slot) { return jobs_.optionSlots().input(slot); }
    engine::TOutputOptions& outputSlot(int slot) { return jobs_.optionSlots().output(slot); }

signals:
    // A row became the selected one (lvFilesSelectItem).
    void rowSelected(int row);
    // The list was clicked (lvFilesClick) or double-clicked (lvFilesDblClick).
    void clicked();
    void doubleClicked();
    // The row count changed; the empty-list picture follows isEmpty().
    void rowCountChanged(int rows);
    // Rows were exchanged, or a caption rewritten.
    void rowsChanged();
    // setSubItem wrote a cell, whether its text changed or not. Handlers
    // write rows in an order that is part of their behaviour.
    void subItemWritten(int row, int subItem);

private:
    void showRow(int row);
    void reshapeView(const std::function<void()>& change);

    platform::Platform& platform_;
    JobListView* view_;
    JobList jobs_;
    bool reshaping_ = false;
    bool selectionMoved_ = false;
};

}  // namespace jobs
