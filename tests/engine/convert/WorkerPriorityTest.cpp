// A worker's scheduling is relative to the program's niceness: no level
// runs a worker above what the user started the program with.

#include "engine/convert/WorkerPriority.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Scheduling {
    int nice = 0;
    int policy = 0;
};

// The test cannot run a program at that niceness (one below 0 needs the
// right to raise priority).
constexpr int kCannotRunAt = -1000;

// The scheduling a process running at `programNice` gives itself as a
// worker of `priority`, seen from a child process so that this one keeps
// its own.
Scheduling appliedIn(int programNice, engine::TThreadPriority priority)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return {-100, -100};
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setpriority(PRIO_PROCESS, 0, programNice) != 0) {
            const Scheduling cannot{kCannotRunAt, kCannotRunAt};
            ::_exit(::write(pipeEnds[1], &cannot, sizeof cannot) == sizeof cannot ? 0 : 1);
        }
        engine::applyPriority(0, priority);
        const Scheduling seen{::getpriority(PRIO_PROCESS, 0), ::sched_getscheduler(0)};
        const bool written = ::write(pipeEnds[1], &seen, sizeof seen) == sizeof seen;
        ::_exit(written ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    Scheduling seen{-100, -100};
    if (::read(pipeEnds[0], &seen, sizeof seen) != sizeof seen)
        seen = {-100, -100};
    ::close(pipeEnds[0]);
    ::waitpid(child, nullptr, 0);
    return seen;
}

TEST(WorkerPriority, EachLevelIsRelativeToTheProgramsNiceness)
{
    using engine::TThreadPriority;
    const struct Case {
        int programNice;
        TThreadPriority priority;
        int nice;
        int policy;
    } cases[] = {
        {0, TThreadPriority::tpNormal, 0, SCHED_OTHER},
        {0, TThreadPriority::tpLower, 10, SCHED_OTHER},
        {0, TThreadPriority::tpLowest, 19, SCHED_OTHER},
        {0, TThreadPriority::tpIdle, 0, SCHED_IDLE},
        {5, TThreadPriority::tpNormal, 5, SCHED_OTHER},
        {5, TThreadPriority::tpLower, 15, SCHED_OTHER},
        {5, TThreadPriority::tpLowest, 19, SCHED_OTHER},
        {5, TThreadPriority::tpIdle, 5, SCHED_IDLE},
        {12, TThreadPriority::tpLower, 19, SCHED_OTHER},
        {19, TThreadPriority::tpNormal, 19, SCHED_OTHER},
        // getpriority's answer for nice -1 is also its error value.
        {-1, TThreadPriority::tpLower, 9, SCHED_OTHER},
        {-1, TThreadPriority::tpNormal, -1, SCHED_OTHER},
    };
    for (const Case& c : cases) {
        const Scheduling seen = appliedIn(c.programNice, c.priority);
        if (seen.nice == kCannotRunAt) {
            std::printf("not tried: a program at nice %d (no right to raise priority)\n", c.programNice);
            continue;
        }
        EXPECT_EQ(seen.nice, c.nice) << "program at nice " << c.programNice << ", level " << int(c.priority);
        EXPECT_EQ(seen.policy, c.policy) << "program at nice " << c.programNice << ", level " << int(c.priority);
    }
}

}  // namespace
