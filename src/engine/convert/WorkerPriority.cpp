#include "engine/convert/WorkerPriority.h"

#include <sched.h>
#include <sys/resource.h>

namespace engine {

void applyPriority(pid_t pid, TThreadPriority priority)
{
    switch (priority) {
    case TThreadPriority::tpIdle: {
        setpriority(PRIO_PROCESS, static_cast<id_t>(pid), 0);
        sched_param param{};
        sched_setscheduler(pid, SCHED_IDLE, &param);
        break;
    }
    case TThreadPriority::tpLowest: setpriority(PRIO_PROCESS, static_cast<id_t>(pid), 19); break;
    case TThreadPriority::tpLower: setpriority(PRIO_PROCESS, static_cast<id_t>(pid), 10); break;
    case TThreadPriority::tpNormal: setpriority(PRIO_PROCESS, static_cast<id_t>(pid), 0); break;
    }
}

}  // namespace engine
