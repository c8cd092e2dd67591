#pragma once
// The converter's task list as the window keeps it: the one place that
// writes it, and keeps every job's link to its task (JobList.h, TaskLink)
// in step with it. Adding a source makes a task and the new job is listed
// with it; deleting a job removes its task and the tasks after it move
// down, so the jobs holding them are linked one lower; clearing the list
// empties it; a submission rebuilds it in row order and links each job to
// its new task, or to none when it did not reach the job.
//
// Everything here runs on the user interface thread.

#include "engine/TaskRecords.h"
#include "jobs/JobList.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Converter;
struct TaskFailure;
}  // namespace engine

namespace jobs {

class JobTable;

class ConverterTasks {
public:
    ConverterTasks(engine::Converter& converter, JobTable& table);

    // A new task for `source`, held by no job yet; nothing when the
    // converter refuses the source (the reason below).
    std::optional<TaskLink> add(const std::string& source, const engine::TInputOptions& input);
    // Attaches the task's output; false when the converter refuses it.
    bool setOutput(TaskLink task, const std::string& path, const engine::TOutputOptions& output);
    // Removes a task that no job holds (one just added for a source that
    // did not become a job).
    void drop(TaskLink task);

    // Removes the task of the job in `row`, if it has one, and links the
    // jobs of the tasks after it one lower. Throws engine::FailureError,
    // naming the job's source and the reason, when the converter refuses;
    // nothing changes then.
    void removeTaskOf(int row);
    // Empties the task list; every listed job is left without a task. False
    // when the converter refuses (a batch is still under way).
    bool clear();
    // The list was rebuilt: task i holds the job jobOfTask[i]. Links every
    // job to its task, or to none when it is not among them.
    void link(const std::vector<JobId>& jobOfTask);

    // Why the converter refused the last request.
    const engine::TaskFailure& lastFailure() const;
    const std::string& lastErrMsg() const;

private:
    engine::Converter& converter_;
    JobTable& table_;
};

}  // namespace jobs
