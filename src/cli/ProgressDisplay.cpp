#include "ProgressDisplay.h"

#include "jobs/DisplayTexts.h"

namespace cli {

ProgressDisplay::ProgressDisplay(std::ostream& out, std::ostream& results, Style style, std::vector<std::string> names,
                                 char pathEnd)
    : out_(out), results_(results), style_(style), names_(std::move(names)), pathEnd_(pathEnd)
{
}

std::string ProgressDisplay::statusText(const engine::TProgressInfo& info, bool withBar)
{
    std::string text;
    int64_t percent = info.TotalDuration > 0 ? info.CurrentDuration * 100 / info.TotalDuration : -1;
    if (withBar) {
        constexpr int width = 20;
        int filled = percent < 0 ? 0 : static_cast<int>(std::min<int64_t>(percent, 100) * width / 100);
        text += "[" + std::string(filled, '#') + std::string(width - filled, '.') + "] ";
    }
    std::string percentText = percent < 0 ? "N/A" : std::to_string(percent) + "%";
    text += std::string(percentText.size() < 4 ? 4 - percentText.size() : 0, ' ') + percentText;
    text += "  " + std::to_string(info.FPS) + " fps";
    text += "  " + jobs::secToDate(static_cast<int32_t>(info.CurrentDuration / 1'000'000));
    text += "  " + jobs::megabyteText(info.CurrentSize);
    return text;
}

void ProgressDisplay::clearBlock()
{
    for (; drawnLines_ > 0; --drawnLines_)
        out_ << "\x1b[1F\x1b[2K";
}

void ProgressDisplay::drawBlock()
{
    for (const auto& [task, info] : running_) {
        out_ << statusText(info, true) << "  " << names_.at(task) << "\n";
        ++drawnLines_;
    }
    out_.flush();
}

void ProgressDisplay::write(const std::string& line)
{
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
    if (task < 0 || task >= static_cast<int>(names_.size()))
        return;
    switch (style_) {
    case Style::Bar:
        clearBlock();
        running_[task] = info;
        drawBlock();
        return;
    case Style::Plain: return write(names_[task] + ": " + statusText(info, false));
    case Style::Lines: return write(progressLine(task, names_[task], info));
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
    case TaskResult::Stopped: break;
    }
    return name + ": stopped";
}

void ProgressDisplay::ended(int task, TaskResult result, const std::string& detail)
{
    running_.erase(task);
    const bool live = style_ == Style::Bar;
    if (live)
        clearBlock();
    out_ << endText(task, result, detail) << "\n";
    out_.flush();
    if (result == TaskResult::Finished)
        results_ << detail << pathEnd_ << std::flush;
    if (live)
        drawBlock();
}

void ProgressDisplay::finished(int task, const std::string& outputPath)
{
    ended(task, TaskResult::Finished, outputPath);
}

void ProgressDisplay::failed(int task, const std::string& reason)
{
    ended(task, TaskResult::Failed, reason);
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
