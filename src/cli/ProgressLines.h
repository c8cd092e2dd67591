#pragma once
// The machine-readable progress of --progress=lines: one line per event,
// an event name and then key=value fields, all separated by tabs, in a
// fixed order (new fields only ever go at the end):
//
//   progress  task=0  percent=45  fps=120  time=12.480  size=1572864  file=a.mkv  eta=20
//   batch     percent=12  eta=310  done=0  failed=0  running=2
//   end       task=0  result=finished  file=a.mkv  output=/out/a.avi
//   end       task=1  result=failed    file=b.mkv  reason=...
//   end       task=2  result=stopped   file=c.mkv
//   end       task=3  result=incomplete  file=d.mkv  output=/out/d.avi  reached=1.000  stated=2.000  reason=...
//   end       task=3  result=skipped   file=d.mkv  output=/out/d.avi
//   message   text=...
//
// A tab, a newline or a backslash in a value is written \t, \n or \\, so
// that every event is one line however its file is named.

#include "engine/TaskRecords.h"

#include <cstdint>
#include <optional>
#include <string>

namespace cli {

// `eta`: the task's seconds left, none while not known ("N/A").
std::string progressLine(int task, const std::string& file, const engine::TProgressInfo& info, std::optional<int64_t> eta);

// The whole batch: whole percent and seconds left (each none while not
// known), the files finished, failed and being converted.
struct BatchFigures {
    std::optional<int> percent;
    std::optional<int64_t> eta;
    int done = 0;
    int failed = 0;
    int running = 0;
    bool operator==(const BatchFigures&) const = default;
};
std::string batchLine(const BatchFigures& figures);

// `detail` is the output of a finished task (or of a skipped one, whose
// output an earlier run wrote), the reason of a failed one, and nothing for
// a stopped one.
enum class TaskResult { Finished, Failed, Stopped, Skipped };
std::string endLine(int task, const std::string& file, TaskResult result, const std::string& detail = {});
// A task whose source ends short: its output, kept, the source's time
// reached and the length it states (not positive: none), and the reason.
std::string incompleteLine(int task, const std::string& file, const std::string& output, int64_t reachedUs, int64_t statedUs,
                           const std::string& reason);

std::string messageLine(const std::string& text);

}  // namespace cli
