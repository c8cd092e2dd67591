#pragma once
// One conversion task, start to end: open the source, decode, filter,
// encode and mux into the output the options describe. The calling thread
// opens everything. A pipelined task (TranscodeSettings::threads) muxes
// there while the demuxer and the video's decoder, filters and encoder run
// on threads of their own (the sound's on the demuxer's), joined by queues
// of a few packets or frames, so that one task uses more than one core;
// all of them have ended when transcode() returns. A lean task runs every
// stage on the calling thread, one packet after another, and leaves the
// other cores to the tasks beside it.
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
#include "engine/convert/TranscodeRecords.h"

#include <string>

struct AVFrame;

namespace engine {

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
    // The source and the output are open and nothing is converted yet; a
    // task prepared ahead of its turn waits here for it. A stop asked
    // meanwhile is seen right after.
    virtual void ready() {}

    // Each decoded source video frame, before scaling; for a live preview.
    // Called on the task's video decoding thread, the same one for the
    // whole task, alongside the other calls. The frame is only valid
    // during the call.
    virtual void videoFrame(const AVFrame* frame) { (void)frame; }
};

// Claims output.FileName itself.
TranscodeResult transcode(const TInputOptions& input, const TOutputOptions& output, TranscodeObserver& observer,
                          const TranscodeSettings& settings = {});
// Writes into a claim made by the caller (the converter, for its worker);
// output.FileName is the claimed name.
TranscodeResult transcode(const TInputOptions& input, const TOutputOptions& output, const OutputTarget& claimed,
                          TranscodeObserver& observer, const TranscodeSettings& settings = {});

}  // namespace engine
