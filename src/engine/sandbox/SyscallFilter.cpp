#include "engine/sandbox/SyscallFilter.h"

#include "engine/sandbox/SanitizerBuild.h"

#include <seccomp.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <sched.h>
#include <signal.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

namespace engine::sandbox {

namespace {

// Allowed whatever their arguments. A name the architecture does not have
// (open, stat on aarch64) is skipped.
constexpr const char* allowedCalls[] = {
    // memory
    "brk",
    "mmap",
    "munmap",
    "mremap",
    "mprotect",
    "madvise",
    // the files Landlock lets it reach, and the descriptors it holds
    "read",
    "readv",
    "pread64",
    "preadv",
    "preadv2",
    "write",
    "writev",
    "pwrite64",
    "pwritev",
    "pwritev2",
    "lseek",
    "close",
    "close_range",
    "open",
    "openat",
    "creat",
    "dup",
    "dup2",
    "dup3",
    "fcntl",
    "flock",
    "fsync",
    "fdatasync",
    "ftruncate",
    "fadvise64",
    "stat",
    "lstat",
    "fstat",
    "newfstatat",
    "statx",
    "statfs",
    "fstatfs",
    "access",
    "faccessat",
    "faccessat2",
    "readlink",
    "readlinkat",
    "getdents64",
    "getcwd",
    "rename",
    "renameat",
    "renameat2",
    "link",
    "linkat",
    "unlink",
    "unlinkat",
    "poll",
    "ppoll",
    // threads, locks and clocks
    "clone",
    "futex",
    "set_robust_list",
    "get_robust_list",
    "rseq",
    "set_tid_address",
    "sched_yield",
    "sched_getaffinity",
    "sched_getparam",
    "sched_getscheduler",
    "nanosleep",
    "clock_nanosleep",
    "clock_gettime",
    "clock_getres",
    "gettimeofday",
    "exit",
    "exit_group",
    "restart_syscall",
    // signals (sending one is restricted below)
    "rt_sigaction",
    "rt_sigprocmask",
    "rt_sigreturn",
    "sigaltstack",
    // facts about itself and the machine
    "getpid",
    "gettid",
    "getppid",
    "getuid",
    "geteuid",
    "getgid",
    "getegid",
    "getrandom",
    "sysinfo",
    "uname",
    "getrusage",
    "getrlimit",
};

// Sanitizer builds: calls their run time makes besides (ThreadSanitizer's
// background thread, the reports of AddressSanitizer and UBSan, and the
// pipe through which their run time tests whether memory can be read).
constexpr const char* sanitizerCalls[] = {"sched_setaffinity", "personality", "mincore", "pipe", "pipe2"};

using Filter = std::unique_ptr<void, decltype(&seccomp_release)>;

Failure filterFailure(const std::string& what, int rc)
{
    const int code = rc < 0 ? -rc : EINVAL;
    return {"Cannot make the task's system call filter (" + what + "): " + std::strerror(code), code};
}

Result<void> allowAll(const Filter& filter, const char* name)
{
    const int call = seccomp_syscall_resolve_name(name);
    if (call == __NR_SCMP_ERROR || call < 0)
        return {};
    if (int rc = seccomp_rule_add(filter.get(), SCMP_ACT_ALLOW, call, 0); rc < 0)
        return filterFailure(name, rc);
    return {};
}

Result<void> allowIf(const Filter& filter, const char* name, scmp_arg_cmp condition)
{
    const int call = seccomp_syscall_resolve_name(name);
    if (call == __NR_SCMP_ERROR || call < 0)
        return {};
    if (int rc = seccomp_rule_add(filter.get(), SCMP_ACT_ALLOW, call, 1, condition); rc < 0)
        return filterFailure(name, rc);
    return {};
}

Result<void> addRules(const Filter& filter)
{
    for (const char* name : allowedCalls)
        if (Result<void> added = allowAll(filter, name); !added)
            return added;
    if (sanitizerBuild)
        for (const char* name : sanitizerCalls)
            if (Result<void> added = allowAll(filter, name); !added)
                return added;

    const auto self = static_cast<scmp_datum_t>(::getpid());
    const Result<void> conditional[] = {
        // Signals to itself only.
        allowIf(filter, "kill", SCMP_A0(SCMP_CMP_EQ, self)),
        allowIf(filter, "tgkill", SCMP_A0(SCMP_CMP_EQ, self)),
        // Its own limits only (pid 0).
        allowIf(filter, "prlimit64", SCMP_A0(SCMP_CMP_EQ, 0)),
        // Whether a descriptor is a terminal (the C library's streams).
        allowIf(filter, "ioctl", SCMP_A1(SCMP_CMP_EQ, TCGETS)),
        allowIf(filter, "ioctl", SCMP_A1(SCMP_CMP_EQ, TIOCGWINSZ)),
        // Naming its threads.
        allowIf(filter, "prctl", SCMP_A0(SCMP_CMP_EQ, PR_SET_NAME)),
        allowIf(filter, "prctl", SCMP_A0(SCMP_CMP_EQ, PR_GET_NAME)),
        // New threads, never a new process.
        allowIf(filter, "clone", SCMP_A0(SCMP_CMP_MASKED_EQ, CLONE_THREAD, CLONE_THREAD)),
    };
    for (const Result<void>& added : conditional)
        if (!added)
            return added;
    // clone3 passes its flags in memory, where a filter cannot look: the C
    // library falls back to clone, whose flags it can.
    const int clone3 = seccomp_syscall_resolve_name("clone3");
    if (clone3 >= 0)
        if (int rc = seccomp_rule_add(filter.get(), SCMP_ACT_ERRNO(ENOSYS), clone3, 0); rc < 0)
            return filterFailure("clone3", rc);
    return {};
}

}  // namespace

bool seccompAvailable()
{
    return ::prctl(PR_GET_SECCOMP, 0, 0, 0, 0) >= 0;
}

Result<void> loadSyscallFilter(bool allThreads)
{
    Filter filter(seccomp_init(SCMP_ACT_TRAP), seccomp_release);
    if (!filter)
        return Failure{"Cannot make the task's system call filter: out of memory", ENOMEM};
    seccomp_attr_set(filter.get(), SCMP_FLTATR_ACT_BADARCH, SCMP_ACT_KILL_PROCESS);
    if (allThreads)
        if (int rc = seccomp_attr_set(filter.get(), SCMP_FLTATR_CTL_TSYNC, 1); rc < 0)
            return filterFailure("thread synchronisation", rc);
    if (Result<void> added = addRules(filter); !added)
        return added;
    if (int rc = seccomp_load(filter.get()); rc != 0)
        return filterFailure("loading", rc);
    return {};
}

}  // namespace engine::sandbox
