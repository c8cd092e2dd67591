#pragma once
// One conversion task, start to end: open the source, decode, filter,
// encode and mux into the output the options describe. The calling thread
// opens everything and muxes; the demuxer and each stream's decoder,
// filters and encoder run on threads of their own, joined by queues of a
// few packets or frames, so that one task uses more than one core. All of
// them have ended when transcode() returns.
//
// The output name is claimed first (see OutputClaim): a file that is there
// is replaced only when overwrite is allowed, and never the source; a name
// that is taken, also by another task running at the same time, gives way
// to the first free numbered name. The output is written to a temporary
// file in the same folder and moved onto its name only when the whole
// source was converted, so a stopped or failed task leaves no file under
// the output name and never touches a file that was there before. A task
// whose output is its own source is refused.
//
// The caller learns what happens through a TranscodeObserver, called on the
// calling thread, except videoFrame(). The worker process of the converter
// runs this and forwards what the observer hears to the converter over its
// pipe.

#include "engine/TaskRecords.h"
#include "engine/transcode/OutputClaim.h"

#include <cstdint>
#include <string>

struct AVFrame;

namespace engine {

struct TranscodeProgress {
    int64_t frameNumber = 0;      // video frames encoded so far
    double fps = 0;               // encoding speed, frames per second
    float quality = 0;            // encoder quality value
    float bitRate = 0;            // output bit rate so far, kbit/s
    int64_t currentSize = 0;      // bytes written so far
    int64_t currentDuration = 0;  // media time converted, microseconds
    int64_t totalDuration = 0;    // source duration, microseconds; 0: unknown
};

class TranscodeObserver {
public:
    virtual ~TranscodeObserver() = default;
    // At most once per progress interval, and once at the end.
    virtual void progress(const TranscodeProgress& progress) = 0;
    // One log line. Levels: 0 quiet, 1 panic, 2 fatal, 3 error, 4 warning,
    // 5 info, 6 verbose, 7 debug.
    virtual void log(int level, const std::string& message) = 0;
    // Polled between packets written, and at least every 50 ms while none
    // come; true ends the task as stopped.
    virtual bool stopRequested() = 0;
    // Each decoded source video frame, before scaling; for a live preview.
    // Called on the task's video decoding thread, the same one for the
    // whole task, alongside the other calls. The frame is only valid
    // during the call.
    virtual void videoFrame(const AVFrame* frame) { (void)frame; }
};

struct TranscodeResult {
    bool finished = false;  // the whole source was converted and the output moved into place
    bool failed = false;    // ended with an error; `error` says what, naming the file
    std::string error;
    std::string outputPath;    // where a finished output is: its name, or the numbered one that was free
    TaskFailure failure = {};  // `error` as a kind and its facts
};

struct TranscodeSettings {
    int progressIntervalMs = 500;
    // Log lines up to this level (see TranscodeObserver::log) reach the observer.
    int logLevel = 5;
    // An older file at the output name may be replaced.
    bool overwrite = false;
};

// Claims output.FileName itself.
TranscodeResult transcode(const TInputOptions& input, const TOutputOptions& output, TranscodeObserver& observer,
                          const TranscodeSettings& settings = {});
// Writes into a claim made by the caller (the converter, for its worker);
// output.FileName is the claimed name.
TranscodeResult transcode(const TInputOptions& input, const TOutputOptions& output, const OutputTarget& claimed,
                          TranscodeObserver& observer, const TranscodeSettings& settings = {});

}  // namespace engine
