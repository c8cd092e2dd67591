/*
 * Builds each event line of the Lines style: an event name followed by fields, each a tab and
 * key=value. Values are escaped so that the line stays a single line. Durations are written as
 * seconds, and unknown figures as "N/A". The fields are joined in a fixed order for each event.
 */
#include "cli/ProgressLines.h"

#include <algorithm>
#include <cstdio>

namespace cli {

namespace {

std::string escaped(const std::string& value)
{
    std::string text;
    for (char c : value) {
        // A backslash is doubled so that a reader can undo the escaping. Without that, the two
        // characters `\t` in a name could not be told apart from an escaped tab.
        if (c == '\t')
            text += "\\t";
        else if (c == '\n')
            text += "\\n";
        else if (c == '\\')
            text += "\\\\";
        else
            text += c;
    }
    return text;
}

std::string field(const char* key, const std::string& value)
{
    return std::string("\t") + key + "=" + escaped(value);
}

// Microseconds as seconds with three decimals: 12480000 -> "12.480".
std::string secondsText(int64_t microseconds)
{
    // A negative time is written as "0.000". Sub-millisecond digits are dropped, not rounded:
    // 1999999 becomes "1.999".
    microseconds = std::max<int64_t>(microseconds, 0);
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(microseconds / 1'000'000),
                  static_cast<long long>(microseconds % 1'000'000 / 1000));
    return text;
}

template <typename Number>
std::string orNotKnown(const std::optional<Number>& value)
{
    // No value is written as "N/A", matching the other fields that are not known.
    return value ? std::to_string(*value) : std::string("N/A");
}

}  // namespace

std::string progressLine(int task, const std::string& file, const engine::TProgressInfo& info, std::optional<int64_t> eta)
{
    // The percent is clamped to 0..100 in these lines. A total that is not positive gives "N/A".
    const std::string percent =
        info.TotalDuration > 0 ? std::to_string(std::clamp<int64_t>(info.CurrentDuration * 100 / info.TotalDuration, 0, 100))
                               : std::string("N/A");
    return "progress" + field("task", std::to_string(task)) + field("percent", percent) +
           field("fps", std::to_string(info.FPS)) + field("time", secondsText(info.CurrentDuration)) +
           field("size", std::to_string(info.CurrentSize)) + field("file", file) + field("eta", orNotKnown(eta));
}

std::string batchLine(const BatchFigures& figures)
{
    return "batch" + field("percent", orNotKnown(figures.percent)) + field("eta", orNotKnown(figures.eta)) +
           field("done", std::to_string(figures.done)) + field("failed", std::to_string(figures.failed)) +
           field("running", std::to_string(figures.running));
}

std::string endLine(int task, const std::string& file, TaskResult result, const std::string& detail)
{
    std::string line = "end" + field("task", std::to_string(task));
    switch (result) {
    case TaskResult::Finished: return line + field("result", "finished") + field("file", file) + field("output", detail);
    case TaskResult::Failed: return line + field("result", "failed") + field("file", file) + field("reason", detail);
    case TaskResult::Skipped: return line + field("result", "skipped") + field("file", file) + field("output", detail);
    case TaskResult::Stopped: break;
    }
    // A stopped task has no detail field: the line ends with its file.
    return line + field("result", "stopped") + field("file", file);
}

std::string incompleteLine(int task, const std::string& file, const std::string& output, int64_t reachedUs, int64_t statedUs,
                           const std::string& reason)
{
    // A stated length that is not positive is written "N/A", and the reached time is still
    // written.
    return "end" + field("task", std::to_string(task)) + field("result", "incomplete") + field("file", file) +
           field("output", output) + field("reached", secondsText(reachedUs)) +
           field("stated", statedUs > 0 ? secondsText(statedUs) : std::string("N/A")) + field("reason", reason);
}

std::string messageLine(const std::string& text)
{
    return "message" + field("text", text);
}

}  // namespace cli
