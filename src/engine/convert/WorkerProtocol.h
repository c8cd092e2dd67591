#pragma once
// The line protocol between the converter and its worker processes.
//
// Converter -> worker (the worker's standard input), first the task:
//     in.FileName=/videos/a.mp4        one "in."/"out." line per record field
//     out.VideoCodec=mpeg4
//     progressInterval=500
//     logLevel=5                       log lines up to this level come back
//     pipelined=1                      the thread budget (ThreadBudget.h)
//     codecThreads=0
//     preview=0
//     temporary=/videos/.qvx-x1Y2z3W4.part   the output claim (see OutputClaim):
//     replaces=0                       out.FileName is the claimed name
//     hold=0                           1: open, then wait for "go"
//     start
// then, while the task runs, any of:
//     go                               a held task may begin converting
//     preview 1 | preview 0            show or hide the preview window
//     stop                             end the task as stopped
// End of input while the task runs also stops it.
//
// Worker -> converter (the worker's standard output):
//     ready AT                         opened, about to convert (AT: the
//                                      monotonic clock, nanoseconds)
//     progress FRAMES FPS QUALITY BITRATE SIZE DURATION TOTAL
//     log THREAD LEVEL MESSAGE
//     end finished OUTPUT_PATH | end stopped | end failed MESSAGE[\tFACTS]
//       | end incomplete OUTPUT_PATH\tMESSAGE[\tFACTS]
// where FACTS are the failure's kind and facts (engine/TaskFailure.h) as
// tab-separated NAME=VALUE fields: kind, file, at, of, errno, detail. A
// reader skips fields it does not know; a kind it does not know is "other",
// and a failure without facts (an older worker's) has kind "other" too.
//
// Texts are escaped so that each message is one line: "\\" for a
// backslash, "\n" and "\r" for line breaks, "\t" for a tab.

#include "engine/TaskRecords.h"
#include "engine/base/Result.h"
#include "engine/convert/TranscodeRecords.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::protocol {

std::string escape(std::string_view text);
std::string unescape(std::string_view text);

// ---- Converter -> worker ----

struct TaskRequest {
    TInputOptions input;
    TOutputOptions output;
    TranscodeSettings settings;
    bool preview = false;
    OutputTarget target;  // target.path is output.FileName
    bool hold = false;    // prepared ahead of its turn: waits for Command::Go
};

// The task block, ending with the "start" line.
std::string taskBlock(const TaskRequest& request);

// Reads a task block line by line.
class TaskBlockReader {
public:
    // Takes one line (without its line break); fails on a line that is
    // not part of the protocol, saying why.
    Result<void> take(std::string_view line);
    bool complete() const { return complete_; }
    const TaskRequest& request() const { return request_; }

private:
    TaskRequest request_;
    bool complete_ = false;
};

enum class Command { PreviewOn, PreviewOff, Stop, Go };
std::string commandLine(Command command);
std::optional<Command> parseCommand(std::string_view line);

// ---- Worker -> converter ----

std::string readyLine(int64_t monotonicNs);
std::string progressLine(const TranscodeProgress& progress);
std::string logLine(uint64_t threadId, int level, std::string_view message);
std::string endLine(const TranscodeResult& result);

struct WorkerMessage {
    enum class Kind { Progress, Log, End, Ready } kind = Kind::Log;
    TranscodeProgress progress;
    int64_t readyAtNs = 0;  // for Ready
    uint64_t threadId = 0;
    int level = 0;
    std::string text;        // log message
    TranscodeResult result;  // for End
};
std::optional<WorkerMessage> parseWorkerMessage(std::string_view line);

// Splits bytes arriving from a pipe into lines.
class LineBuffer {
public:
    void append(const char* data, size_t size) { pending_.append(data, size); }
    // The next complete line without its "\n", if there is one.
    std::optional<std::string> nextLine();
    // What is left after the last line break (the input ended mid-line).
    std::string rest() const { return pending_; }

private:
    std::string pending_;
};

}  // namespace engine::protocol
