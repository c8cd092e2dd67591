#pragma once
// The jobs of the list as plain data: per job its caption (the source
// path), its 24 sub-item texts (see JobColumns.h) and its identity, and
// beside them the option slots (OptionSlots.h), slot i for the job in row
// i. At most 501 jobs.
//
// A job's identity is given when it joins the list and never changes:
// the job keeps it when it moves and no other job ever gets it, so
// whatever refers to a job by its identity (a batch's task list, say)
// finds its row wherever it is now, or learns that it has gone.

#include "jobs/JobColumns.h"
#include "jobs/OptionSlots.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace jobs {

// Identities start at 1; 0 is no job.
using JobId = std::uint64_t;

using SubItemTexts = std::array<std::string, kSubItemCount>;

// The converter's task that holds a job, by its index in the converter's
// task list (counted from 0). Sub-item 7 shows it as index + 1.
struct TaskLink {
    int index = 0;
    friend bool operator==(const TaskLink&, const TaskLink&) = default;
};

// What the list keeps of a job as values, beside the texts that show them.
struct JobFacts {
    int64_t durationUs = 0;        // the source's probed duration; not positive: unknown
    std::optional<TaskLink> task;  // none: no task holds the job
};

struct Job {
    JobId id = 0;
    std::string caption;
    SubItemTexts subItems;  // sub-item 7 shows facts.task
    JobFacts facts;
};

class JobList {
public:
    int size() const { return static_cast<int>(jobs_.size()); }
    bool empty() const { return jobs_.empty(); }
    bool full() const { return size() >= kSlotCount || slots_.firstFree() < 0; }

    // Adds a job at the end with a new identity and stores its records in
    // the next slot; its sub-item 7 shows its task. Returns its row, or -1
    // (nothing written) when full.
    int append(const std::string& caption, const SubItemTexts& subItems, const engine::TInputOptions& input,
               const engine::TOutputOptions& output, const JobFacts& facts = {});
    // Removes the job of `row`; the jobs and slots after it move up.
    void remove(int row);
    // Exchanges two jobs and their slots.
    void swap(int a, int b);
    // Removes every job and frees every slot.
    void clear();

    const Job& at(int row) const { return jobs_.at(checked(row)); }
    void setCaption(int row, const std::string& text) { jobs_.at(checked(row)).caption = text; }
    const std::string& subItem(int row, int subItem) const;
    // Any sub-item but 7, which only shows the job's task (setTask).
    void setSubItem(int row, int subItem, const std::string& text);

    // The row of a job, or nothing when it is no longer listed.
    std::optional<int> rowOf(JobId id) const;

    OptionSlots& optionSlots() { return slots_; }
    const OptionSlots& optionSlots() const { return slots_; }

    // The converter's task that holds the job of `row`, if any, and
    // linking it to another (or none): sub-item 7 follows.
    std::optional<TaskLink> taskOf(int row) const { return at(row).facts.task; }
    void setTask(int row, std::optional<TaskLink> task);

private:
    int checked(int row) const;
    static int checkedSubItem(int subItem);

    std::vector<Job> jobs_;
    OptionSlots slots_;
    JobId lastId_ = 0;
};

}  // namespace jobs
