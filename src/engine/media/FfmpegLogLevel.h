#pragma once
// FFmpeg's log levels as the engine's (0 quiet, 1 panic, 2 fatal, 3 error,
// 4 warning, 5 info, 6 verbose, 7 debug), the levels of every log line the
// converter passes on.

namespace engine {

// FFmpeg's av_log level (AV_LOG_PANIC ... AV_LOG_TRACE) as a level 0..7.
int logLevelFromAv(int avLevel);

}  // namespace engine
