/*
 * Routes FFmpeg's process-wide log callback to task logs and queues their lines for the observer.
 * Each thread finds its log through a thread-local binding, or else uses the live log created
 * last. The callback joins FFmpeg's pieces into whole lines for each thread before passing them to
 * addFfmpegLine(). FFmpeg's lines and the task's own add() calls both go through queue(), under
 * the log's mutex, which folds repeated lines into one. deliver() later swaps the queue out and
 * hands the lines to the observer.
 */
#include "engine/transcode/TaskLog.h"

#include "engine/media/FfmpegLogLevel.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

extern "C" {
#include <libavutil/log.h>
}

namespace engine::transcoding {

namespace {

std::mutex registryMutex;
std::vector<TaskLog*> liveLogs;  // in creation order
thread_local TaskLog* threadLog = nullptr;
// Partial lines are kept for each thread, so pieces logged at once by two codec threads never join
// into one line.
thread_local std::string pendingLine;
// av_log_format_line2 updates this, so the continuation of an unfinished line gets no context
// prefix.
thread_local int printPrefix = 1;

TaskLog* currentLog()
{
    std::lock_guard lock(registryMutex);
    return threadLog ? threadLog : (liveLogs.empty() ? nullptr : liveLogs.back());
}

void ffmpegCallback(void* object, int level, const char* format, va_list args)
{
    // Trace lines, past AV_LOG_DEBUG, are dropped before any lock is taken.
    if (level > AV_LOG_DEBUG)
        return;
    TaskLog* log = currentLog();
    if (!log) {
        // With no live task log, FFmpeg's default output still works.
        av_log_default_callback(object, level, format, args);
        return;
    }
    // A line the task's log does not keep goes nowhere: on standard error
    // it would end up in the message of a worker that dies.
    if (level > log->maxFfmpegLevel())
        return;
    char buffer[1024];
    av_log_format_line2(object, level, format, args, buffer, sizeof buffer, &printPrefix);
    pendingLine += buffer;
    if (pendingLine.empty() || pendingLine.back() != '\n')
        return;
    while (!pendingLine.empty() && (pendingLine.back() == '\n' || pendingLine.back() == '\r'))
        pendingLine.pop_back();
    if (!pendingLine.empty())
        log->addFfmpegLine(level, std::move(pendingLine));
    // The string was moved from, so its contents are unspecified; clearing it starts the next line
    // empty.
    pendingLine.clear();
}

int ffmpegLevelFor(int ourLevel)
{
    static const int levels[] = {AV_LOG_QUIET,   AV_LOG_PANIC, AV_LOG_FATAL,   AV_LOG_ERROR,
                                 AV_LOG_WARNING, AV_LOG_INFO,  AV_LOG_VERBOSE, AV_LOG_DEBUG};
    // Levels outside 0..7 are clamped: 9 maps like 7 to AV_LOG_DEBUG, and -2 maps like 0 to
    // AV_LOG_QUIET.
    return levels[std::clamp(ourLevel, 0, 7)];
}

}  // namespace

TaskLog::TaskLog(TranscodeObserver& observer, int maxLevel)
    : observer_(observer),
      maxLevel_(maxLevel),
      // Errors are always caught, to be quoted as FFmpeg's reason.
      maxFfmpegLevel_(std::max(ffmpegLevelFor(maxLevel), int(AV_LOG_ERROR)))
{
    static std::once_flag installed;
    // The callback is installed once per process and stays in place; later logs only register.
    std::call_once(installed, [] { av_log_set_callback(ffmpegCallback); });
    std::lock_guard lock(registryMutex);
    liveLogs.push_back(this);
    threadLog = this;
}

TaskLog::~TaskLog()
{
    std::lock_guard lock(registryMutex);
    liveLogs.erase(std::remove(liveLogs.begin(), liveLogs.end(), this), liveLogs.end());
    if (threadLog == this)
        threadLog = nullptr;
}

void TaskLog::bindThisThread()
{
    std::lock_guard lock(registryMutex);
    threadLog = this;
}

void TaskLog::add(int level, std::string message)
{
    if (level > maxLevel_)
        return;
    std::lock_guard lock(mutex_);
    queue(level, std::move(message));
}

void TaskLog::queue(int level, std::string message)
{
    // Three identical lines queue one line and leave repeats_ at 2. The next different line first
    // queues "Last message repeated 2 times" at the first line's level.
    if (level == last_.first && message == last_.second) {
        ++repeats_;
        return;
    }
    queueRepeats();
    last_ = {level, message};
    queued_.emplace_back(level, std::move(message));
}

void TaskLog::queueRepeats()
{
    if (repeats_ > 0)
        queued_.emplace_back(last_.first,
                             "Last message repeated " + std::to_string(repeats_) + (repeats_ == 1 ? " time" : " times"));
    repeats_ = 0;
}

void TaskLog::closeRepeats()
{
    std::lock_guard lock(mutex_);
    queueRepeats();
    // Forgetting the last line means the same line, if logged again, is queued anew instead of
    // counted.
    last_ = {-1, {}};
}

void TaskLog::addFfmpegLine(int ffmpegLevel, std::string line)
{
    std::lock_guard lock(mutex_);
    if (ffmpegLevel <= AV_LOG_ERROR) {
        // Matroska's and MP4's words for data missing at the end.
        if (line.find("ended prematurely") != std::string::npos || line.find("partial file") != std::string::npos)
            prematureEnd_ = true;
        // This is kept even when maxLevel_ hides the line, because the constructor lets every
        // error line through the callback. prematureEnd_ is never reset, unlike lastError_.
        lastError_ = line;
    }
    int level = logLevelFromAv(ffmpegLevel);
    if (level <= maxLevel_)
        queue(level, std::move(line));
}

void TaskLog::deliver()
{
    std::vector<std::pair<int, std::string>> lines;
    {
        std::lock_guard lock(mutex_);
        if (queued_.empty())
            return;
        // The observer is called outside the lock, so threads that log meanwhile are not held up
        // by it.
        lines.swap(queued_);
    }
    for (auto& [level, message] : lines)
        observer_.log(level, message);
}

std::string TaskLog::lastFfmpegError() const
{
    std::lock_guard lock(mutex_);
    return lastError_;
}

bool TaskLog::ffmpegSawPrematureEnd() const
{
    std::lock_guard lock(mutex_);
    return prematureEnd_;
}

void TaskLog::clearFfmpegError()
{
    std::lock_guard lock(mutex_);
    lastError_.clear();
}

std::string withFfmpegDetail(const std::string& reason, const TaskLog& log)
{
    std::string detail = log.lastFfmpegError();
    return detail.empty() ? reason : reason + " (" + detail + ")";
}

}  // namespace engine::transcoding
