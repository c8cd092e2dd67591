/*
 * Lowers the process's resource limits before a task runs: core dumps are switched off, and the
 * data size is capped relative to the machine's physical memory.
 */
#include "engine/sandbox/ResourceLimits.h"

#include "engine/sandbox/SanitizerBuild.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace engine::sandbox {

namespace {

constexpr uint64_t gib = uint64_t(1) << 30;

// Soft and hard limits are both set to the value, so the process cannot raise the limit again
// later.
Result<void> lowerLimit(int resource, rlim_t value, const char* what)
{
    struct rlimit limit {};
    if (::getrlimit(resource, &limit) != 0)
        return Failure{std::string("Cannot read the limit of ") + what + ": " + std::strerror(errno), errno};
    // Never above what the process was given.
    if (limit.rlim_max != RLIM_INFINITY)
        value = std::min(value, limit.rlim_max);
    limit = {value, value};
    if (::setrlimit(resource, &limit) != 0)
        return Failure{std::string("Cannot limit ") + what + ": " + std::strerror(errno), errno};
    return {};
}

}  // namespace

uint64_t taskMemoryLimit(uint64_t physicalMemory)
{
    // Three quarters of the memory, kept between 2 and 16 GiB: 8 GiB gives 6 GiB, 2 GiB gives 1.5
    // and so 2 GiB, 32 GiB gives 24 and so 16 GiB.
    return std::clamp(physicalMemory / 4 * 3, 2 * gib, 16 * gib);
}

Result<void> limitResources()
{
    if (Result<void> limited = lowerLimit(RLIMIT_CORE, 0, "core dumps"); !limited)
        return limited;
    // In sanitizer builds core dumps are still switched off, but the data size is left as it was.
    if (sanitizerBuild)
        return {};
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // When the size cannot be read it counts as 0, which the clamp turns into the 2 GiB floor.
    const uint64_t physical = pages > 0 && pageSize > 0 ? uint64_t(pages) * uint64_t(pageSize) : 0;
    return lowerLimit(RLIMIT_DATA, static_cast<rlim_t>(taskMemoryLimit(physical)), "the task's memory");
}

}  // namespace engine::sandbox
