/*
 * Forwards task requests to the engine's Converter and mirrors each change in the JobTable's task
 * links. Adding a task, attaching an output and dropping a task go straight to the converter.
 * Removing a job's task, clearing the list and relinking after a rebuild also rewrite the rows'
 * links, so they keep matching the converter's indices.
 */
#include "jobs/ConverterTasks.h"

#include "engine/Converter.h"
#include "jobs/JobTable.h"

#include <algorithm>

namespace jobs {

ConverterTasks::ConverterTasks(engine::Converter& converter, JobTable& table) : converter_(converter), table_(table) {}

std::optional<TaskLink> ConverterTasks::add(const std::string& source, const engine::TInputOptions& input)
{
    // The converter answers with the new task's index, or a negative number when it refuses the
    // source; the reason can then be read through lastFailure() and lastErrMsg().
    const int index = converter_.AddTask(source, input);
    if (index < 0)
        return std::nullopt;
    return TaskLink{index};
}

bool ConverterTasks::setOutput(TaskLink task, const std::string& path, const engine::TOutputOptions& output)
{
    return converter_.SetOutputFile(task.index, path, output);
}

void ConverterTasks::drop(TaskLink task)
{
    converter_.RemoveTask(task.index);
}

void ConverterTasks::removeTaskOf(int row)
{
    // A job without a task (one a refused submission did not reach) has
    // nothing to remove from the converter.
    const std::optional<TaskLink> task = table_.taskOf(row);
    if (!task)
        return;
    // Links are touched only after the converter has removed the task; on a refusal the row keeps
    // its link and the table is left as it was.
    if (!converter_.RemoveTask(task->index))
        throw engine::FailureError("Cannot delete '" + table_.caption(row).toStdString() + "': " + converter_.LastErrMsg(),
                                   converter_.LastFailure());
    table_.setTask(row, std::nullopt);
    // The converter's later tasks each move down by one, so every link above the removed index is
    // lowered: removing index 2 from tasks 0..4 turns links 3 and 4 into 2 and 3, while 0 and 1
    // stay.
    for (int other = 0; other < table_.rowCount(); ++other) {
        const std::optional<TaskLink> later = table_.taskOf(other);
        if (later && later->index > task->index)
            table_.setTask(other, TaskLink{later->index - 1});
    }
}

bool ConverterTasks::clear()
{
    // Links are cleared only when the converter really emptied its list; a refusal leaves every
    // row linked.
    if (!converter_.ClearTasks())
        return false;
    for (int row = 0; row < table_.rowCount(); ++row) {
        if (table_.taskOf(row))
            table_.setTask(row, std::nullopt);
    }
    return true;
}

void ConverterTasks::link(const std::vector<JobId>& jobOfTask)
{
    for (int row = 0; row < table_.rowCount(); ++row) {
        // A job's new task index is its position in jobOfTask: with jobOfTask = {7, 3}, job 7 gets
        // task 0, job 3 gets task 1, and any other job gets none.
        const auto found = std::find(jobOfTask.begin(), jobOfTask.end(), table_.jobId(row));
        const std::optional<TaskLink> task =
            found == jobOfTask.end() ? std::nullopt
                                     : std::optional<TaskLink>(TaskLink{static_cast<int>(found - jobOfTask.begin())});
        if (table_.taskOf(row) != task)
            table_.setTask(row, task);
    }
}

const engine::TaskFailure& ConverterTasks::lastFailure() const
{
    return converter_.LastFailure();
}

const std::string& ConverterTasks::lastErrMsg() const
{
    return converter_.LastErrMsg();
}

}  // namespace jobs
