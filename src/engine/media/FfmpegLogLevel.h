#pragma once
// FFmpeg's log levels as the engine's (0 quiet, 1 panic, 2 fatal, 3 error,
// 4 warning, 5 info, 6 verbose, 7 debug). The text form of an entry is
// formatLogLine (Logger.h).

namespace engine {

// FFmpeg's av_log level (AV_LOG_PANIC ... AV_LOG_TRACE) as a level 0..7.
int logLevelFromAv(int avLevel);

}  // namespace engine
