#pragma once
// Why something the engine was asked to do failed, as a kind and its facts,
// beside the engine's own English sentence (LastErrMsg(), ExceptionMsg).
// The command line and the logs show the sentence; the window words the
// kind in its own language from these facts. Plain data: no FFmpeg, no Qt.
//
// Each kind has a stable name, which is how the worker protocol carries it:
// a name this build does not know reads as Other, so a worker of another
// build never makes a failure unreadable.

#include <array>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

enum class FailureKind {
    Other,  // none of the kinds below; only the sentence says what happened
    // The source, as AddTask checks it and the worker reads it.
    SourceMissing,     // file
    SourceUnreadable,  // file, systemError
    SourceNotFile,     // file
    SourceEmpty,       // file
    SourceNotMedia,    // file: no format the media libraries know, or its streams cannot be read
    SourceNoStreams,   // file: no video or audio to convert
    SourceTruncated,   // file, atUs, ofUs (-1 when the whole length is not known)
    SourceReadError,   // file, atUs, systemError
    DecoderMissing,    // file, detail: the codec's name
    DecodeFailed,      // file, detail: the codec's name when known
    NothingConverted,  // file: not one frame could be converted
    // The output.
    OutputNotSet,             // file: the source
    OutputIsSource,           // file: the output
    OutputFolderMissing,      // file: the folder
    OutputFolderNotFolder,    // file: the folder
    OutputFolderNotWritable,  // file: the folder, systemError
    OutputCreateFailed,       // file, systemError
    OutputWriteFailed,        // file, systemError (ENOSPC: the disk is full)
    OutputMoveFailed,         // file: the output name, systemError
    OutputFormatUnsupported,  // file, detail: the codec, container or extension
    OutputSettingsInvalid,    // file
    EncodeFailed,             // file, detail: the encoder's name
    // The converter itself.
    WorkerEnded,        // file: the source; the worker process ended without a word
    WorkerStartFailed,  // file: the source, systemError
    LibrariesMissing,   // the worker program or the media libraries cannot be used
    BatchRunning,       // refused while a batch is being converted
    BatchStopping,      // refused while a batch is stopping
    NoTasks,            // Start with an empty task list
    NoSuchTask,         // detail: the index
    // The confinement of a worker.
    CallRefused,  // file: the source; detail: the system call or access refused
};

struct TaskFailure {
    FailureKind kind = FailureKind::Other;
    std::string file = {};    // the file or folder concerned
    int64_t atUs = -1;        // where in the source, in microseconds; -1: not known
    int64_t ofUs = -1;        // the source's length, in microseconds; -1: not known
    int systemError = 0;      // the errno value behind it; 0: none
    std::string detail = {};  // a codec, container or encoder name, an index; for
                              // an output folder, the output file; for a refusal,
                              // what was refused ("add a task")
    std::string reason = {};  // words of the system or the media libraries that the
                              // engine's sentence quotes, where the facts above do not
                              // say it all; the window goes by the facts
};

// A time as the engine's messages write it, in either language: hours,
// minutes, seconds and hundredths ("00:00:06.02"); a negative one as zero.
inline std::string timeText(int64_t microseconds)
{
    const int64_t centis = microseconds < 0 ? 0 : microseconds / 10000;
    char text[32];
    std::snprintf(text, sizeof text, "%02" PRId64 ":%02" PRId64 ":%02" PRId64 ".%02" PRId64, centis / 360000,
                  centis / 6000 % 60, centis / 100 % 60, centis % 100);
    return text;
}

// A refusal of the engine that its caller passes on as an exception: the
// engine's sentence as what(), for the logs, and its facts, for the window.
class FailureError : public std::runtime_error {
public:
    FailureError(const std::string& message, TaskFailure failure) : std::runtime_error(message), failure_(std::move(failure))
    {
    }
    const TaskFailure& failure() const { return failure_; }

private:
    TaskFailure failure_;
};

// The kinds by their protocol names, in the order of FailureKind.
inline constexpr std::array<std::string_view, 31> failureKindNames{
    "other",
    "source-missing",
    "source-unreadable",
    "source-not-file",
    "source-empty",
    "source-not-media",
    "source-no-streams",
    "source-truncated",
    "source-read-error",
    "decoder-missing",
    "decode-failed",
    "nothing-converted",
    "output-not-set",
    "output-is-source",
    "output-folder-missing",
    "output-folder-not-folder",
    "output-folder-not-writable",
    "output-create-failed",
    "output-write-failed",
    "output-move-failed",
    "output-format-unsupported",
    "output-settings-invalid",
    "encode-failed",
    "worker-ended",
    "worker-start-failed",
    "libraries-missing",
    "batch-running",
    "batch-stopping",
    "no-tasks",
    "no-such-task",
    "call-refused",
};
static_assert(failureKindNames.size() == static_cast<size_t>(FailureKind::CallRefused) + 1, "one name per failure kind");

inline std::string_view failureKindName(FailureKind kind)
{
    const auto index = static_cast<size_t>(kind);
    return index < failureKindNames.size() ? failureKindNames[index] : failureKindNames[0];
}

// Other for a name this build does not know.
inline FailureKind failureKindNamed(std::string_view name)
{
    for (size_t i = 0; i < failureKindNames.size(); ++i)
        if (failureKindNames[i] == name)
            return static_cast<FailureKind>(i);
    return FailureKind::Other;
}

}  // namespace engine
