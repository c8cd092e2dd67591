#pragma once
// The log of one task: FFmpeg's own log lines and the task's lines, passed
// to the task's observer on the transcoding thread.
//
// FFmpeg logs through one process-wide callback, also from its codec
// threads. While a TaskLog exists, lines logged on its thread and on the
// threads bound to it (the task's pipeline stages) go to it, and lines from
// threads that belong to no task (codec threads) go to the task created
// last; a worker process runs one task, so they land where they belong.
// Lines are queued under a lock and handed to the observer by deliver(),
// which the transcoding thread calls while it muxes.
//
// A line that comes again and again (a decoder's complaint about every
// damaged frame) is passed on once; when another line follows, or the task
// ends, "Last message repeated N times" says how often it came, as the
// ffmpeg command line says it.
//
// The last error line FFmpeg logged is kept: error messages quote it as
// FFmpeg's reason, since many calls return only a bare code.

#include "engine/transcode/Transcoder.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace engine::transcoding {

class TaskLog {
public:
    // Lines above maxLevel (0..7) are not passed on.
    TaskLog(TranscodeObserver& observer, int maxLevel);
    ~TaskLog();
    TaskLog(const TaskLog&) = delete;
    TaskLog& operator=(const TaskLog&) = delete;

    void add(int level, std::string message);
    void warning(std::string message) { add(4, std::move(message)); }
    void info(std::string message) { add(5, std::move(message)); }

    // Hands the queued lines to the observer; transcoding thread only.
    void deliver();
    // Says how often the last line was repeated, if it was; at the end.
    void closeRepeats();

    // FFmpeg's lines logged on the calling thread go to this log from now
    // on; for a thread that ends before the log does.
    void bindThisThread();

    // FFmpeg's last error line since the last call of clearFfmpegError().
    std::string lastFfmpegError() const;
    void clearFfmpegError();
    // A demuxer said that the file ended before its end ("File ended
    // prematurely", "partial file"), at any time during the task.
    bool ffmpegSawPrematureEnd() const;

    // Called by the process-wide FFmpeg callback.
    void addFfmpegLine(int ffmpegLevel, std::string line);
    int maxFfmpegLevel() const { return maxFfmpegLevel_; }

private:
    // Queues a line, or counts it when it is the last one again; under mutex_.
    void queue(int level, std::string message);
    void queueRepeats();

    TranscodeObserver& observer_;
    int maxLevel_;
    int maxFfmpegLevel_;
    mutable std::mutex mutex_;
    std::vector<std::pair<int, std::string>> queued_;
    std::pair<int, std::string> last_{-1, {}};  // the last line queued
    int64_t repeats_ = 0;                       // how often it came again since
    std::string lastError_;
    bool prematureEnd_ = false;
};

// "reason (FFmpeg's last error line)" or just the reason.
std::string withFfmpegDetail(const std::string& reason, const TaskLog& log);

}  // namespace engine::transcoding
