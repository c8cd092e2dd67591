/*
 * Feeds each task event into the batch's `run::BatchProgress` and writes it to `out_` in the
 * chosen style. In Bar style a live block sits at the bottom of `out_`: one status line per task
 * in `running_`, then the batch line. Every permanent line first erases the `drawnLines_` lines of
 * that block, is written, and then the block is drawn again. Plain writes one line per event.
 * Lines writes the lines of ProgressLines and adds a batch line only when the batch figures differ
 * from the last one written. Every end of a task passes through the two private `ended` overloads,
 * which record it in the batch, write its last line and send any output path to `results_`.
 */
#include "cli/ProgressDisplay.h"

#include "jobs/DisplayTexts.h"

#include <cstdio>

namespace cli {

namespace {

// "00:03:10"; hours beyond 24 are kept. "N/A" for none.
std::string timeLeftText(std::optional<int64_t> seconds)
{
    // With no estimate the text is "N/A". A negative estimate is shown as zero. For example, 190
    // seconds gives 190/3600 = 0 hours, 190/60%60 = 3 minutes and 190%60 = 10 seconds, so
    // "00:03:10".
    if (!seconds)
        return "N/A";
    const long long s = std::max<int64_t>(*seconds, 0);
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    return text;
}

// Every file converts with the same profile: one kind of task. A running
// task's own report of its duration replaces the one given here.
std::vector<run::PlannedTask> plannedTasks(const std::vector<int64_t>& durations, size_t count)
{
    // A list shorter than `count` leaves the remaining tasks at their default duration, and
    // durations beyond `count` are ignored.
    std::vector<run::PlannedTask> tasks(count);
    for (size_t i = 0; i < count && i < durations.size(); ++i)
        tasks[i].duration = durations[i];
    return tasks;
}

}  // namespace

// `batch_` is built from the members `names_` and `now_`, so it must stay declared after both of
// them. If it were moved above them, it would read them before they are initialized.
ProgressDisplay::ProgressDisplay(std::ostream& out, std::ostream& results, Style style, std::vector<std::string> names,
                                 const std::vector<int64_t>& durations, int lanes, char pathEnd,
                                 std::function<Clock::time_point()> now)
    : out_(out),
      results_(results),
      style_(style),
      names_(std::move(names)),
      pathEnd_(pathEnd),
      now_(std::move(now)),
      batch_(plannedTasks(durations, names_.size()), lanes, now_())
{
}

BatchFigures ProgressDisplay::batchFigures() const
{
    BatchFigures figures;
    figures.percent = batch_.percent();
    figures.eta = batch_.secondsLeft();
    // Tasks that ended incomplete kept their output, so they count as done with the finished ones.
    figures.done = batch_.finished() + batch_.incomplete();
    figures.failed = batch_.failed();
    figures.running = batch_.running();
    return figures;
}

std::string ProgressDisplay::batchText(const BatchFigures& figures)
{
    // The percent is right-aligned to four characters: "5%" becomes "  5%" and "100%" gets no
    // padding. With no percent the text is "N/A".
    const std::string percent = figures.percent ? std::to_string(*figures.percent) + "%" : "N/A";
    return "batch " + std::string(percent.size() < 4 ? 4 - percent.size() : 0, ' ') + percent + "  time left " +
           timeLeftText(figures.eta) + "  " + std::to_string(figures.done) + " done  " + std::to_string(figures.failed) +
           " failed  " + std::to_string(figures.running) + " running";
}

// A batch line after each change of its figures, for programs.
void ProgressDisplay::batchChanged()
{
    // Only the Lines style writes a separate batch line. In Bar style the batch line is part of
    // the live block.
    if (style_ != Style::Lines)
        return;
    const BatchFigures figures = batchFigures();
    // Equal figures are not written again, so a burst of progress reports that leaves the batch
    // unchanged adds no batch lines.
    if (batchShown_ == figures)
        return;
    batchShown_ = figures;
    out_ << batchLine(figures) << "\n";
    out_.flush();
}

std::string ProgressDisplay::statusText(const engine::TProgressInfo& info, bool withBar)
{
    std::string text;
    // Both durations are in microseconds. An unknown total gives -1, which is shown as "N/A" with
    // an empty bar. For example, 12480000 of 27733333 gives 1248000000/27733333 = 45.
    int64_t percent = info.TotalDuration > 0 ? info.CurrentDuration * 100 / info.TotalDuration : -1;
    if (withBar) {
        constexpr int width = 20;
        // The bar is capped at 100 percent. At 45 percent, 45*20/100 fills 9 of the 20 cells.
        int filled = percent < 0 ? 0 : static_cast<int>(std::min<int64_t>(percent, 100) * width / 100);
        text += "[" + std::string(filled, '#') + std::string(width - filled, '.') + "] ";
    }
    std::string percentText = percent < 0 ? "N/A" : std::to_string(percent) + "%";
    text += std::string(percentText.size() < 4 ? 4 - percentText.size() : 0, ' ') + percentText;
    text += "  " + std::to_string(info.FPS) + " fps";
    // The current duration is turned into whole seconds for `jobs::secToDate`.
    text += "  " + jobs::secToDate(static_cast<int32_t>(info.CurrentDuration / 1'000'000));
    text += "  " + jobs::megabyteText(info.CurrentSize);
    return text;
}

void ProgressDisplay::clearBlock()
{
    // Each step moves the cursor to the start of the line above and erases that line. The loop
    // ends with `drawnLines_` at zero, so erasing twice in a row does nothing the second time.
    for (; drawnLines_ > 0; --drawnLines_)
        out_ << "\x1b[1F\x1b[2K";
}

void ProgressDisplay::drawBlock()
{
    // `running_` is a std::map, so the bars appear in task-index order. Every line written is
    // counted so that `clearBlock` can erase exactly the block.
    for (const auto& [task, info] : running_) {
        out_ << statusText(info, true) << "  " << names_.at(task) << "\n";
        ++drawnLines_;
    }
    out_ << batchText(batchFigures()) << "\n";
    ++drawnLines_;
    out_.flush();
}

void ProgressDisplay::write(const std::string& line)
{
    // In the Plain and Lines styles nothing is drawn live, so the line is simply appended.
    const bool live = style_ == Style::Bar;
    if (live)
        clearBlock();
    out_ << line << "\n";
    if (live)
        drawBlock();
    out_.flush();
}

void ProgressDisplay::progress(int task, const engine::TProgressInfo& info)
{
    // A task index outside the list of names is ignored and does not change the batch.
    if (task < 0 || task >= static_cast<int>(names_.size()))
        return;
    // The batch is updated before anything is drawn, so the redrawn batch line and the batch
    // figures already include this report.
    batch_.progress(task, info.CurrentDuration, info.TotalDuration, now_());
    switch (style_) {
    case Style::Bar:
        // The block is erased before `running_` changes. This way the number of lines erased
        // matches what was drawn, even when this task adds a new bar.
        clearBlock();
        running_[task] = info;
        drawBlock();
        return;
    case Style::Plain: return write(names_[task] + ": " + statusText(info, false));
    // The task's own time left comes from `batch_`, which has just been updated.
    case Style::Lines: write(progressLine(task, names_[task], info, batch_.taskSecondsLeft(task))); return batchChanged();
    }
}

std::string ProgressDisplay::endText(int task, TaskResult result, const std::string& detail) const
{
    const std::string& name = names_.at(task);
    if (style_ == Style::Lines)
        return endLine(task, name, result, detail);
    switch (result) {
    case TaskResult::Finished: return name + ": finished";
    case TaskResult::Failed: return name + ": failed: " + detail;
    case TaskResult::Skipped: return name + ": skipped, already converted into " + detail;
    // Stopped carries no detail and is handled after the switch.
    case TaskResult::Stopped: break;
    }
    return name + ": stopped";
}

void ProgressDisplay::ended(int task, TaskResult result, const std::string& detail)
{
    // A skipped task already has its output, so the batch counts it as finished and its path goes
    // to `results` as a finished task's does. A failure reason never goes there.
    const bool done = result == TaskResult::Finished || result == TaskResult::Skipped;
    const run::BatchProgress::End end = done                           ? run::BatchProgress::End::Finished
                                        : result == TaskResult::Failed ? run::BatchProgress::End::Failed
                                                                       : run::BatchProgress::End::Stopped;
    ended(task, end, endText(task, result, detail), done ? detail : std::string());
}

void ProgressDisplay::ended(int task, run::BatchProgress::End end, const std::string& text, const std::string& outputPath)
{
    // The end is recorded before the block is erased and redrawn, and the task leaves `running_`
    // first. As a result the new batch line has the new counts and no longer shows the ended
    // task's bar.
    batch_.ended(task, end, now_());
    running_.erase(task);
    const bool live = style_ == Style::Bar;
    if (live)
        clearBlock();
    out_ << text << "\n";
    out_.flush();
    // The path is written while the live block is erased, so a `results` stream that shares the
    // terminal does not leave the path inside the block.
    if (!outputPath.empty())
        results_ << outputPath << pathEnd_ << std::flush;
    if (live)
        drawBlock();
    batchChanged();
}

void ProgressDisplay::incomplete(int task, const std::string& outputPath, int64_t reachedUs, int64_t statedUs,
                                 const std::string& reason)
{
    // An incomplete task is ended with `End::Incomplete` rather than through a `TaskResult`, so it
    // is counted as done and its kept output is reported.
    const std::string text = style_ == Style::Lines
                                 ? incompleteLine(task, names_.at(task), outputPath, reachedUs, statedUs, reason)
                                 : names_.at(task) + ": incomplete, output kept: " + reason;
    ended(task, run::BatchProgress::End::Incomplete, text, outputPath);
}

void ProgressDisplay::finished(int task, const std::string& outputPath)
{
    ended(task, TaskResult::Finished, outputPath);
}

void ProgressDisplay::failed(int task, const std::string& reason)
{
    ended(task, TaskResult::Failed, reason);
}

void ProgressDisplay::skipped(int task, const std::string& outputPath)
{
    ended(task, TaskResult::Skipped, outputPath);
}

void ProgressDisplay::stopped(int task)
{
    ended(task, TaskResult::Stopped, {});
}

void ProgressDisplay::message(const std::string& line)
{
    write(style_ == Style::Lines ? messageLine(line) : line);
}

}  // namespace cli
