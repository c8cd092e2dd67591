/*
 * Owns the engine's logger and converter, turns each log entry into a line through formatLogLine
 * for the window's callback, and detaches both at shutdown.
 */
#include "app/ConverterHost.h"

#include "engine/Logger.h"

namespace app {

ConverterHost::ConverterHost(engine::Dispatcher& dispatcher, std::function<void(const QString&)> appendLog)
    : appendLog_(std::move(appendLog)), logger_(dispatcher), converter_(dispatcher)
{
    logger_.OnLog = [this](uint64_t threadId, int level, const std::string& message) {
        FFLoggerLog(threadId, level, message);
    };
    converter_.SetLogger(&logger_);
}

void ConverterHost::FFLoggerLog(uint64_t threadId, int level, const std::string& message)
{
    appendLog_(QString::fromStdString(engine::formatLogLine(threadId, level, message)));
}

void ConverterHost::shutDown()
{
    converter_.OnProgress = nullptr;
    converter_.OnTerminate = nullptr;
    converter_.Stop(true);
    // Logging is detached only after Stop returns, so entries made while the tasks stop can still
    // reach appendLog_.
    logger_.OnLog = nullptr;
}

}  // namespace app
