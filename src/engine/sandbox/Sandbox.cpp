/*
 * Confines a process or one thread in a fixed order: resource limits (whole process only), no new
 * privileges, a Landlock ruleset, then the seccomp filter. The Landlock ruleset restricts only the
 * thread that applies it, so a second thread of the process (a CompanionThread) gets the same
 * ruleset through one process-wide hand-over guarded by a mutex and a condition variable. The
 * companion arms the hand-over when it is made and then blocks in serve(). The task's thread
 * answers it once, through shareWithCompanion, with either a ruleset or none. The seccomp filter
 * of confineProcess is loaded for all threads, so only the ruleset has to be handed over.
 */
#include "engine/sandbox/Sandbox.h"

#include "engine/sandbox/Landlock.h"
#include "engine/sandbox/RefusedCall.h"
#include "engine/sandbox/ResourceLimits.h"
#include "engine/sandbox/SyscallFilter.h"

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <sys/prctl.h>

namespace engine::sandbox {

namespace {

// PR_SET_NO_NEW_PRIVS holds for the calling thread, so serve() sets it again on the companion
// before applying the ruleset there.
Result<void> noNewPrivileges()
{
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return Failure{std::string("Cannot give up new privileges: ") + std::strerror(errno), errno};
    return {};
}

// The hand-over between the task's thread and a CompanionThread: the
// ruleset offered (-1: none), and whether the companion has applied it.
struct Handover {
    std::mutex mutex;
    std::condition_variable changed;
    bool waiting = false;  // a companion exists and has not been answered
    std::optional<int> offered;
    bool applied = false;
};

// One per process, as a CompanionThread is: the constructor arms it, and serve() and
// shareWithCompanion() meet in it.
Handover handover;

// Lets the companion take on `ruleset` (nullptr: none) and waits until it
// has. No effect without a companion.
void shareWithCompanion(const UniqueFd* ruleset)
{
    std::unique_lock lock(handover.mutex);
    // With no companion, or one already answered, the call changes nothing, so a second call is
    // harmless.
    if (!handover.waiting)
        return;
    handover.waiting = false;
    handover.offered = ruleset ? ruleset->get() : -1;
    handover.changed.notify_all();
    // Waits only for a real ruleset, because its descriptor stays owned by the caller and must
    // stay open until the companion has applied it; with none, the companion just returns from
    // serve().
    if (ruleset)
        handover.changed.wait(lock, [] { return handover.applied; });
}

// The steps up to the file system's rules; the ruleset applied to the
// calling thread, and to the companion when `shared`.
Result<Confined> confineFiles(const Rules& rules, bool shared)
{
    if (Result<void> done = noNewPrivileges(); !done)
        return done.failure();
    Confined confined;
    confined.landlockAbi = landlockAbi();
    // Without Landlock the companion is still answered, so that it leaves serve() instead of
    // waiting on.
    if (confined.landlockAbi == 0) {
        if (shared)
            shareWithCompanion(nullptr);
        return confined;
    }
    Result<UniqueFd> ruleset = landlockRuleset(rules, confined.landlockAbi);
    if (!ruleset) {
        if (shared)
            shareWithCompanion(nullptr);
        return ruleset.failure();
    }
    // The companion takes the ruleset before this thread restricts itself, and this call returns
    // only once the companion has done so.
    if (shared)
        shareWithCompanion(&*ruleset);
    if (Result<void> restricted = restrictThread(*ruleset); !restricted)
        return restricted.failure();
    return confined;
}

}  // namespace

std::string Confined::missing() const
{
    if (landlockAbi == 0 && !seccomp)
        return "This kernel offers neither Landlock nor seccomp: the reading of media files runs unconfined";
    if (landlockAbi == 0)
        return "This kernel offers no Landlock: the reading of media files is confined in its system calls, not in its "
               "files";
    if (!seccomp)
        return "This kernel offers no seccomp filter: the reading of media files is confined in its files, not in its "
               "system calls";
    return {};
}

void prepareConfinement()
{
    (void)callName(0);
}

Result<Confined> confineProcess(const Rules& rules, const Refusal& refusal)
{
    if (Result<void> limited = limitResources(); !limited) {
        shareWithCompanion(nullptr);
        return limited.failure();
    }
    Result<Confined> confined = confineFiles(rules, true);
    // A failed file step, or a kernel without seccomp, ends here with seccomp left false.
    if (!confined || !seccompAvailable())
        return confined;
    // The refusal report is put in place before the filter, because from loading on any call
    // outside the list traps.
    reportRefusalsBy(refusal);
    if (Result<void> filtered = loadSyscallFilter(true); !filtered)
        return filtered.failure();
    confined->seccomp = true;
    return confined;
}

Result<Confined> confineThread(const Rules& rules)
{
    Result<Confined> confined = confineFiles(rules, false);
    if (!confined || !seccompAvailable())
        return confined;
    // Refused calls then fail with EPERM on this thread only, so the rest of the process goes on;
    // this is set before the filter for the same reason as in confineProcess.
    failRefusedCalls();
    if (Result<void> filtered = loadSyscallFilter(false); !filtered)
        return filtered.failure();
    confined->seccomp = true;
    return confined;
}

CompanionThread::CompanionThread()
{
    std::lock_guard lock(handover.mutex);
    // Clears any earlier offer, so this companion waits for a fresh one.
    handover.waiting = true;
    handover.offered.reset();
    handover.applied = false;
}

CompanionThread::~CompanionThread()
{
    std::lock_guard lock(handover.mutex);
    handover.waiting = false;
}

void CompanionThread::serve()
{
    std::unique_lock lock(handover.mutex);
    // Blocks until the task's thread offers a descriptor or -1; with -1 the thread leaves serve()
    // unrestricted.
    handover.changed.wait(lock, [] { return handover.offered.has_value(); });
    if (*handover.offered >= 0) {
        // The ruleset stays the task thread's: this thread only applies it.
        UniqueFd borrowed(*handover.offered);
        // The task's thread is released whether or not the restriction succeeds here.
        if (noNewPrivileges())
            (void)restrictThread(borrowed);
        // Gives the descriptor back without closing it, because the task's thread still owns it
        // and closes it.
        borrowed.release();
        handover.applied = true;
        handover.changed.notify_all();
    }
}

void leaveUnconfined()
{
    shareWithCompanion(nullptr);
}

}  // namespace engine::sandbox
