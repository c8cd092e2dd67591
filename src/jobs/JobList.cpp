/*
 * Keeps the job rows and their option slots in lockstep: each call that adds, removes, swaps or
 * clears jobs makes the same change to the slots. Every row and sub-item access is range-checked
 * and throws std::out_of_range for one that does not exist. Sub-item 7 is written only from a
 * job's task link.
 */
#include "jobs/JobList.h"

#include <stdexcept>
#include <utility>

namespace jobs {

int JobList::checked(int row) const
{
    if (row < 0 || row >= size())
        throw std::out_of_range("job row " + std::to_string(row) + " does not exist; the list has " +
                                std::to_string(size()) + " rows");
    return row;
}

int JobList::checkedSubItem(int subItem)
{
    if (subItem < 0 || subItem >= kSubItemCount)
        throw std::out_of_range("sub-item " + std::to_string(subItem) + " does not exist");
    return subItem;
}

namespace {

std::string taskNumberText(std::optional<TaskLink> task)
{
    return task ? std::to_string(task->index + 1) : std::string();
}

}  // namespace

int JobList::append(const std::string& caption, const SubItemTexts& subItems, const engine::TInputOptions& input,
                    const engine::TOutputOptions& output, const JobFacts& facts)
{
    if (full())
        return -1;
    const int row = size();
    // The slot store returns the slot it used, and since slot i belongs to row i it must equal the
    // new row; otherwise logic_error is thrown and no job is pushed.
    const int slot = slots_.store(input, output);
    if (slot != row)
        throw std::logic_error("option slot " + std::to_string(slot) + " does not belong to new row " + std::to_string(row));
    // Identities come from a pre-increment that clear() never resets, so the first job gets 1 and
    // no identity is reused after removes or clears.
    jobs_.push_back(Job{++lastId_, caption, subItems, facts});
    jobs_.back().subItems[siTaskNumber] = taskNumberText(facts.task);
    return row;
}

void JobList::remove(int row)
{
    // checked() runs before either container changes, so a bad row throws with nothing removed;
    // the slots are also given the old size.
    slots_.remove(checked(row), size());
    jobs_.erase(jobs_.begin() + row);
}

void JobList::swap(int a, int b)
{
    // Both rows are checked while the arguments are evaluated, before anything is swapped, so
    // slots_.swap only sees valid rows.
    std::swap(jobs_.at(checked(a)), jobs_.at(checked(b)));
    slots_.swap(a, b);
}

void JobList::clear()
{
    jobs_.clear();
    slots_.freeAll();
}

const std::string& JobList::subItem(int row, int subItem) const
{
    return jobs_.at(checked(row)).subItems[checkedSubItem(subItem)];
}

void JobList::setSubItem(int row, int subItem, const std::string& text)
{
    // Sub-item 7 is refused here so that it changes only through setTask, which keeps it equal to
    // the task link.
    if (subItem == siTaskNumber)
        throw std::logic_error("sub-item 7 shows the job's task; link the task instead of writing '" + text + "'");
    jobs_.at(checked(row)).subItems[checkedSubItem(subItem)] = text;
}

std::optional<int> JobList::rowOf(JobId id) const
{
    for (int row = 0; row < size(); ++row) {
        if (jobs_[row].id == id)
            return row;
    }
    return std::nullopt;
}

void JobList::setTask(int row, std::optional<TaskLink> task)
{
    Job& job = jobs_.at(checked(row));
    job.facts.task = task;
    // Task index 0 shows as 1; no task shows as an empty text.
    job.subItems[siTaskNumber] = taskNumberText(task);
}

}  // namespace jobs
