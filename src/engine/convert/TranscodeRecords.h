#pragma once
// The records of one conversion task that pass between the converter and
// the worker that transcodes it (engine/convert/WorkerProtocol.h carries
// them as lines): the claimed output, the settings, the progress and the
// result. Plain values that name no FFmpeg type, so the converter, which
// loads no media library, and the transcoder share them.

#include "engine/TaskFailure.h"

#include <cstdint>
#include <string>

namespace engine {

// A claimed output name, as it travels from the process that claimed it to
// the one that writes and commits it (see OutputClaim.h).
struct OutputTarget {
    std::string path;       // the claimed output name
    std::string temporary;  // the task's temporary file, in the same folder
    bool replaces = false;  // `path` is an older file that the finished output replaces
};

struct TranscodeProgress {
    int64_t frameNumber = 0;      // video frames encoded so far
    double fps = 0;               // encoding speed, frames per second
    float quality = 0;            // encoder quality value
    float bitRate = 0;            // output bit rate so far, kbit/s
    int64_t currentSize = 0;      // bytes written so far
    int64_t currentDuration = 0;  // media time converted, microseconds
    int64_t totalDuration = 0;    // source duration, microseconds; 0: unknown
};

struct TranscodeResult {
    bool finished = false;  // the whole source was converted and the output moved into place
    bool failed = false;    // ended with an error; `error` says what, naming the file
    std::string error;
    std::string outputPath;    // where a finished output is: its name, or the numbered one that was free
    TaskFailure failure = {};  // `error` as a kind and its facts
    // The source ends short of its stated length, or damaged: all it holds
    // was converted and the output moved into place (`outputPath`); `error`
    // says where the source ends, `failure` holds the kind SourceTruncated
    // with the time reached (atUs) and the length stated (ofUs, -1: none).
    bool incomplete = false;
};

// How many threads a task spends (the converter decides, see ThreadBudget.h).
struct ThreadBudget {
    // The video's decoder, filters and encoder on threads of their own;
    // false: every stage on one thread, one packet after another.
    bool pipelined = true;
    // The decoders' and the scaler's threads; 0: as many as the machine has.
    // The encoders always have as many as the machine has: their thread
    // count shapes what they write, and a file converts to the same bytes
    // whether it ran alone or in a batch.
    int codecThreads = 0;
};

struct TranscodeSettings {
    int progressIntervalMs = 500;
    // Log lines up to this level (0 quiet ... 7 debug, see TranscodeObserver::log) reach the observer.
    int logLevel = 5;
    // An older file at the output name may be replaced.
    bool overwrite = false;
    ThreadBudget threads;
};

}  // namespace engine
