#include "jobs/ListEditing.h"

#include "engine/Converter.h"
#include "jobs/JobColumns.h"
#include "jobs/JobTable.h"
#include "jobs/ListedNames.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace jobs {

int deleteJob(JobTable& table, engine::Converter& converter, int row)
{
    // A job without a task (one a refused submission did not reach) has
    // nothing to remove from the engine.
    const std::optional<int> task = table.taskOf(row);
    if (task && !converter.RemoveTask(*task))
        throw engine::FailureError("Cannot delete '" + table.caption(row).toStdString() + "': " + converter.LastErrMsg(),
                                   converter.LastFailure());
    // No other row takes over the selection while the list shrinks.
    table.selectRow(-1);
    table.remove(row);
    if (!task)
        return table.rowCount();
    for (int r = 0; r < table.rowCount(); ++r) {
        const std::optional<int> other = table.taskOf(r);
        if (other && *other > *task)
            table.setSubItem(r, siTaskNumber, QString::number(*other));
    }
    return table.rowCount();
}

void clearJobs(JobTable& table, engine::Converter& converter)
{
    if (!converter.ClearTasks())
        throw engine::FailureError("Cannot clear the list: " + converter.LastErrMsg(), converter.LastFailure());
    table.clear();
}

std::optional<int> moveSelectedJob(JobTable& table, int step)
{
    const int row = table.selectedRow();
    const int neighbour = row + step;
    if (row < 0 || neighbour < 0 || neighbour >= table.rowCount())
        return std::nullopt;
    table.swap(row, neighbour);
    return neighbour;
}

QString nameForEditing(const JobTable& table, int row)
{
    return QFileInfo(table.subItem(row, siOutputName)).completeBaseName();
}

std::optional<QString> renameJob(JobTable& table, int row, const QString& name, const QString& extension,
                                 const QString& outputFolder)
{
    if (const std::optional<NameRefusal> refusal = refusalOfNewName(
            newNameRequest(table, row, name, extension, outputFolder)))
        return QString::fromStdString(messageOf(*refusal));

    const QString fileName = name + extension;
    table.setSubItem(row, siOutputName, fileName);
    table.outputSlot(row).FileName = (outputFolder + QDir::separator() + fileName).toStdString();
    return std::nullopt;
}

}  // namespace jobs
