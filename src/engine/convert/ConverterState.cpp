#include "engine/convert/ConverterState.h"

#include "engine/Logger.h"

#include <unistd.h>

namespace engine {

void ConverterState::endTaskLocked(int index, const TTerminateInfo& info)
{
    tasks[index]->state = TaskState::Ended;
    ++endedTasks;
    notifications.postTerminate(info);
    if (endedTasks == static_cast<int>(tasks.size())) {
        batch = BatchState::Idle;
        paused = false;
        notifications.postTerminate({-1, true, false, {}});
    }
}

// The calling thread's id as the kernel numbers threads (Linux only, like
// the workers' own ids in their log lines).
void ConverterState::log(int level, const std::string& message)
{
    log(static_cast<uint64_t>(::gettid()), level, message);
}

void ConverterState::log(uint64_t threadId, int level, const std::string& message)
{
    Logger* current = nullptr;
    {
        std::lock_guard lock(mutex);
        current = logger;
    }
    if (current)
        current->log(threadId, level, message);
}

}  // namespace engine
