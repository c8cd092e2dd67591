#pragma once
// The progress of a headless batch on standard error, in one of three
// styles: a live block with one bar per running file (percent, speed,
// converted time and size) and a last line for the whole batch (percent
// and time left), redrawn in place on a terminal; one plain line per
// progress report; or one machine-readable line per event (see
// ProgressLines.h), with a batch line after each change of the batch's
// figures.

#include "cli/ProgressLines.h"

#include "engine/TaskRecords.h"
#include "run/BatchProgress.h"

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace cli {

class ProgressDisplay {
public:
    enum class Style { Bar, Plain, Lines };

    // `names`: the file shown for each task; `durations`: each one's
    // source duration in microseconds, not positive when unknown; `lanes`:
    // how many convert at once. `results` gets the output paths, each
    // followed by `pathEnd`; when it is the same terminal, the live block
    // is cleared around them. `now` is the batch's clock.
    using Clock = run::BatchProgress::Clock;
    ProgressDisplay(
        std::ostream& out, std::ostream& results, Style style, std::vector<std::string> names,
        const std::vector<int64_t>& durations, int lanes, char pathEnd = '\n',
        std::function<Clock::time_point()> now = [] { return Clock::now(); });

    void progress(int task, const engine::TProgressInfo& info);
    // The task's last line, kept above the live block; a finished task's
    // output path also goes to `results`.
    void finished(int task, const std::string& outputPath);
    // A task whose source ends short (see incompleteLine()): its output
    // path goes to `results` as a finished one's does.
    void incomplete(int task, const std::string& outputPath, int64_t reachedUs, int64_t statedUs, const std::string& reason);
    void failed(int task, const std::string& reason);
    void stopped(int task);
    // Not converted again: `outputPath` holds its finished output, which
    // goes to `results` as a finished task's does.
    void skipped(int task, const std::string& outputPath);
    // Any other line (a warning), kept above the live block.
    void message(const std::string& line);

    // "[#####.....]  45%  120 fps  00:00:12  1.5MB" (the bar only when live).
    static std::string statusText(const engine::TProgressInfo& info, bool withBar);
    // "batch  42%  time left 00:03:10  3 done  0 failed  2 running".
    static std::string batchText(const BatchFigures& figures);
    BatchFigures batchFigures() const;

private:
    std::string endText(int task, TaskResult result, const std::string& detail) const;
    void ended(int task, TaskResult result, const std::string& detail);
    // Writes the task's last line `text`; `outputPath`, when not empty, to `results`.
    void ended(int task, run::BatchProgress::End end, const std::string& text, const std::string& outputPath);
    void write(const std::string& line);  // above the live block
    void clearBlock();
    void drawBlock();
    void batchChanged();

    std::ostream& out_;
    std::ostream& results_;
    Style style_;
    std::vector<std::string> names_;
    char pathEnd_;
    std::map<int, engine::TProgressInfo> running_;  // by task index
    int drawnLines_ = 0;
    std::function<Clock::time_point()> now_;
    run::BatchProgress batch_;
    std::optional<BatchFigures> batchShown_;  // the last batch line
};

}  // namespace cli
