#pragma once
// Editing the job list: deleting a job, clearing the list, moving a job one
// place, and giving a job a new output name. Each keeps the rows, their
// option slots and the engine's tasks in step; selecting and focusing rows
// afterwards is the window's part.

#include <QString>

#include <optional>

namespace engine {
class Converter;
}

namespace jobs {

class JobTable;

// Removes the job of `row` with its converter task, if it has one; the
// jobs of later tasks are linked one lower (ConverterTasks.h). Returns the
// rows left. Throws engine::FailureError, naming the reason, when the engine
// refuses to remove the task; nothing is removed then.
int deleteJob(JobTable& table, engine::Converter& converter, int row);

// Removes every job and every engine task and frees every slot. Throws
// engine::FailureError, naming the reason, when the engine refuses.
void clearJobs(JobTable& table, engine::Converter& converter);

// Exchanges the selected row with the one above (step -1) or below (+1);
// each job keeps its cells, its task number and its slots. Returns the row
// the job moved to, or nothing when no row is selected or there is no row
// in that direction.
std::optional<int> moveSelectedJob(JobTable& table, int step);

// The output name of a job without its extension, for the rename editor.
QString nameForEditing(const JobTable& table, int row);

// Gives the job of `row` the output file name `name` + `extension` in its
// sub-item 2 and its output record (in `outputFolder`). Returns the
// message that tells why the name is refused (it would leave the output
// folder, or lose another job's output or a source), or nothing when the
// name was applied. `name` is not empty.
std::optional<QString> renameJob(JobTable& table, int row, const QString& name, const QString& extension,
                                 const QString& outputFolder);

}  // namespace jobs
