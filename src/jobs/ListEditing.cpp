/*
 * Carries out the list edits declared in ListEditing.h against a JobTable. Deleting and clearing
 * also go to the engine Converter through ConverterTasks. Renaming first asks the naming rules of
 * OutputNaming, fed by ListedNames, whether the new name is allowed, and only then writes the row
 * and its output record.
 */
#include "jobs/ListEditing.h"

#include "engine/TaskFailure.h"
#include "jobs/ConverterTasks.h"
#include "jobs/JobColumns.h"
#include "jobs/JobTable.h"
#include "jobs/ListedNames.h"

#include <QDir>
#include <QFileInfo>

namespace jobs {

int deleteJob(JobTable& table, engine::Converter& converter, int row)
{
    // The task goes before the row, so if this call throws, the table has not been touched yet.
    ConverterTasks(converter, table).removeTaskOf(row);
    // No other row takes over the selection while the list shrinks.
    table.selectRow(-1);
    table.remove(row);
    return table.rowCount();
}

void clearJobs(JobTable& table, engine::Converter& converter)
{
    ConverterTasks tasks(converter, table);
    // clear() reports a refusal by returning false. The table is emptied only after the engine
    // agreed, so rows and tasks never fall out of step.
    if (!tasks.clear())
        throw engine::FailureError("Cannot clear the list: " + tasks.lastErrMsg(), tasks.lastFailure());
    table.clear();
}

std::optional<int> moveSelectedJob(JobTable& table, int step)
{
    const int row = table.selectedRow();
    // For example, row 0 with step -1 gives neighbour -1, so nothing moves. With 3 rows, row 2 and
    // step +1 gives 3, which is also out of range.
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
    // The output record gets the folder, the native separator and the same file name that sub-item
    // 2 now shows.
    table.outputSlot(row).FileName = (outputFolder + QDir::separator() + fileName).toStdString();
    return std::nullopt;
}

}  // namespace jobs
