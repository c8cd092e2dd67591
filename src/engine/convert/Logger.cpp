/*
 * Drops lines above the set level and posts the rest to the dispatcher, which calls OnLog when it
 * runs the posted call.
 */
#include "engine/Logger.h"

namespace engine {

void Logger::log(uint64_t threadId, int level, const std::string& message)
{
    if (level > level_)
        return;
    // The weak pointer makes a line that runs after alive_ has expired do nothing.
    dispatcher_.post([this, alive = std::weak_ptr<bool>(alive_), threadId, level, message] {
        if (!alive.expired() && OnLog)
            OnLog(threadId, level, message);
    });
}

std::string formatLogLine(uint64_t threadId, int level, const std::string& message)
{
    return "#" + std::to_string(threadId) + "." + std::to_string(level) + ": " + message;
}

}  // namespace engine
