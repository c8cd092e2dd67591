#include "engine/sandbox/Landlock.h"

#include "engine/base/QuotedPath.h"
#include "engine/sandbox/Sandbox.h"
#include "engine/sandbox/SanitizerBuild.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace engine::sandbox {

namespace {

// The kernel's interface (linux/landlock.h), written out so that the
// rights of newer ABIs are known whatever headers the build had.
constexpr unsigned createRulesetVersion = 1U << 0;
constexpr int ruleTypePathBeneath = 1;

constexpr uint64_t fsExecute = 1ULL << 0;
constexpr uint64_t fsWriteFile = 1ULL << 1;
constexpr uint64_t fsReadFile = 1ULL << 2;
constexpr uint64_t fsReadDir = 1ULL << 3;
constexpr uint64_t fsRemoveFile = 1ULL << 5;
constexpr uint64_t fsMakeReg = 1ULL << 8;
constexpr uint64_t fsTruncate = 1ULL << 14;  // ABI 3
constexpr uint64_t fsIoctlDev = 1ULL << 15;  // ABI 5
constexpr uint64_t netBindTcp = 1ULL << 0;   // ABI 4
constexpr uint64_t netConnectTcp = 1ULL << 1;
constexpr uint64_t scopeAbstractUnixSocket = 1ULL << 0;  // ABI 6
constexpr uint64_t scopeSignal = 1ULL << 1;

struct RulesetAttr {
    uint64_t handledAccessFs;
    uint64_t handledAccessNet;
    uint64_t scoped;
};

struct __attribute__((packed)) PathBeneathAttr {
    uint64_t allowedAccess;
    int32_t parentFd;
};

// Every file-system right of an ABI: all of them are handled, so what a
// rule does not allow is refused.
uint64_t fsRightsOf(int abi)
{
    uint64_t rights = (1ULL << 13) - 1;  // ABI 1: execute .. make symbolic link
    if (abi >= 2)
        rights |= 1ULL << 13;  // refer: linking or renaming across folders
    if (abi >= 3)
        rights |= fsTruncate;
    if (abi >= 5)
        rights |= fsIoctlDev;
    return rights;
}

// The rights that apply to a file, not only to a folder.
uint64_t fileRightsOf(int abi)
{
    return (fsExecute | fsWriteFile | fsReadFile | fsTruncate | fsIoctlDev) & fsRightsOf(abi);
}

size_t attrSizeOf(int abi)
{
    if (abi >= 6)
        return sizeof(RulesetAttr);
    if (abi >= 4)
        return offsetof(RulesetAttr, scoped);
    return offsetof(RulesetAttr, handledAccessNet);
}

Failure systemFailure(const std::string& what, int code)
{
    return {what + ": " + std::strerror(code), code};
}

// Allows `rights` (those that apply) beneath `path`; a path that cannot
// be opened is left out, so that what it names stays unreachable.
Result<void> allow(int ruleset, const std::string& path, uint64_t rights, int abi)
{
    UniqueFd fd(::open(path.c_str(), O_PATH | O_CLOEXEC));
    if (!fd)
        return {};
    struct stat file {};
    if (::fstat(fd.get(), &file) != 0)
        return {};
    if (!S_ISDIR(file.st_mode))
        rights &= fileRightsOf(abi);
    PathBeneathAttr rule{rights & fsRightsOf(abi), fd.get()};
    if (::syscall(SYS_landlock_add_rule, ruleset, ruleTypePathBeneath, &rule, 0) != 0)
        return systemFailure("Cannot let the task reach " + quotedPath(path), errno);
    return {};
}

}  // namespace

int landlockAbi()
{
    const long abi = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, createRulesetVersion);
    return abi > 0 ? static_cast<int>(abi) : 0;
}

Result<UniqueFd> landlockRuleset(const Rules& rules, int abi)
{
    RulesetAttr attr{fsRightsOf(abi), netBindTcp | netConnectTcp, scopeAbstractUnixSocket | scopeSignal};
    UniqueFd ruleset(static_cast<int>(::syscall(SYS_landlock_create_ruleset, &attr, attrSizeOf(abi), 0)));
    if (!ruleset)
        return systemFailure("Cannot make the task's Landlock rules", errno);

    for (const std::string& file : rules.readFiles)
        if (Result<void> allowed = allow(ruleset.get(), file, fsReadFile, abi); !allowed)
            return allowed.failure();
    if (!rules.writeFolder.empty()) {
        // Its own files in the folder: the output, its temporary file and
        // placeholder, read back by a muxer that moves its index forward.
        const uint64_t ownFiles = fsReadFile | fsWriteFile | fsTruncate | fsMakeReg | fsRemoveFile;
        if (Result<void> allowed = allow(ruleset.get(), rules.writeFolder, ownFiles, abi); !allowed)
            return allowed.failure();
    }
    // Harmless system files the libraries read: the processors online
    // (thread counts) and random bytes (the seeds of some muxers).
    for (const char* system : {"/sys/devices/system/cpu", "/dev/urandom"})
        if (Result<void> allowed = allow(ruleset.get(), system, fsReadFile | fsReadDir, abi); !allowed)
            return allowed.failure();
    // The sanitizers read the process's own maps and status.
    if (sanitizerBuild)
        if (Result<void> allowed = allow(ruleset.get(), "/proc/self", fsReadFile | fsReadDir, abi); !allowed)
            return allowed.failure();
    return ruleset;
}

Result<void> restrictThread(const UniqueFd& ruleset)
{
    if (::syscall(SYS_landlock_restrict_self, ruleset.get(), 0) != 0)
        return systemFailure("Cannot apply the task's Landlock rules", errno);
    return {};
}

}  // namespace engine::sandbox
