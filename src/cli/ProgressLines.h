#pragma once
// The machine-readable progress of --progress=lines: one line per event,
// an event name and then key=value fields, all separated by tabs, in a
// fixed order (new fields only ever go at the end):
//
//   progress  task=0  percent=45  fps=120  time=12.480  size=1572864  file=a.mkv
//   end       task=0  result=finished  file=a.mkv  output=/out/a.avi
//   end       task=1  result=failed    file=b.mkv  reason=...
//   end       task=2  result=stopped   file=c.mkv
//   message   text=...
//
// A tab, a newline or a backslash in a value is written \t, \n or \\, so
// that every event is one line however its file is named.

#include "engine/TaskRecords.h"

#include <string>

namespace cli {

std::string progressLine(int task, const std::string& file, const engine::TProgressInfo& info);

// `detail` is the output of a finished task, the reason of a failed one,
// and nothing for a stopped one.
enum class TaskResult { Finished, Failed, Stopped };
std::string endLine(int task, const std::string& file, TaskResult result, const std::string& detail = {});

std::string messageLine(const std::string& text);

}  // namespace cli
