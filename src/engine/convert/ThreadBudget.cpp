#include "engine/convert/ThreadBudget.h"

#include <algorithm>

namespace engine {

ThreadBudget threadBudget(const LaneLoad& load)
{
    const int cores = std::max(1, load.cores);
    const int lanes = std::max(1, load.lanes);
    const int others = std::max(0, load.othersRunning);
    // The tasks that run at once from now on: this one, those running, and
    // the waiting ones that free lanes take at once.
    const int atOnce = 1 + std::min(lanes - 1, others + std::max(0, load.waitingBehind));
    // No task comes after this one: the lanes beside it fall idle as their
    // tasks end, and their cores are this task's.
    const bool lanesFreeUp = load.waitingBehind <= 0 && others < cores;
    ThreadBudget budget;
    budget.pipelined = cores > 1 && (atOnce < cores || lanesFreeUp);
    // A lean task runs where every core already has a task: one thread each.
    budget.codecThreads = budget.pipelined ? 0 : 1;
    return budget;
}

}  // namespace engine
