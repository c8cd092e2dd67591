/*
 * Turns a task's priority into a niceness for its worker, counted from the program's own niceness,
 * and applies it with setpriority, adding the SCHED_IDLE class for the idle level.
 */
#include "engine/convert/WorkerPriority.h"

#include <algorithm>
#include <cerrno>

#include <sched.h>
#include <sys/resource.h>

namespace engine {

namespace {

constexpr int kLeastFavourableNice = 19;

}  // namespace

int workerNice(int programNice, TThreadPriority priority)
{
    switch (priority) {
    case TThreadPriority::tpIdle:
    case TThreadPriority::tpNormal: return programNice;
    case TThreadPriority::tpLower: return std::min(programNice + 10, kLeastFavourableNice);
    // With the program at niceness 5, lowest gives min(24, 19) = 19, and lower gives 15.
    case TThreadPriority::tpLowest: return std::min(programNice + 19, kLeastFavourableNice);
    }
    return programNice;
}

void applyPriority(pid_t pid, TThreadPriority priority)
{
    // getpriority can return -1 as a real niceness, so errno is cleared first and only a -1 with
    // errno set counts as a failure.
    errno = 0;
    const int own = getpriority(PRIO_PROCESS, 0);
    if (own == -1 && errno != 0)
        return;  // nothing known to be relative to: the worker keeps what it inherited
    setpriority(PRIO_PROCESS, static_cast<id_t>(pid), workerNice(own, priority));
    if (priority == TThreadPriority::tpIdle) {
        sched_param param{};
        sched_setscheduler(pid, SCHED_IDLE, &param);
    }
}

}  // namespace engine
