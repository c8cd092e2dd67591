/*
 * Turns the SIGSYS a seccomp refusal raises into either a written report and the end of the
 * process, or an EPERM result for the calling thread. The call names are resolved once into a
 * fixed table before any refusal, so the signal handler only reads prepared data. reportRefusalsBy
 * splits the report text at its markers and publishes it through an atomic pointer. The handler
 * takes the report branch whenever such a pointer is set, and otherwise the EPERM branch.
 */
#include "engine/sandbox/RefusedCall.h"

#include "engine/sandbox/Sandbox.h"

#include <seccomp.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <ucontext.h>
#include <unistd.h>
#include <vector>

namespace engine::sandbox {

namespace {

// The calls' names, looked up before any is refused.
constexpr int namedCalls = 512;
// Names longer than 31 characters are cut, and the last byte of each slot stays zero.
constexpr size_t nameLength = 32;
std::array<std::array<char, nameLength>, namedCalls> names{};
std::once_flag namesLooked;

// Numbers libseccomp cannot name keep an empty slot, and nameOf then writes them as numbers.
void lookUpNames()
{
    for (int call = 0; call < namedCalls; ++call) {
        char* name = seccomp_syscall_resolve_num_arch(SCMP_ARCH_NATIVE, call);
        if (name) {
            std::strncpy(names[call].data(), name, nameLength - 1);
            std::free(name);
        }
    }
}

// Writes `call`'s name, or its number when it has none, into `buffer`.
const char* nameOf(int call, std::array<char, nameLength>& buffer)
{
    if (call >= 0 && call < namedCalls && names[call][0] != '\0')
        return names[call].data();
    // The number is written backwards from the buffer's end, leaving eight bytes for the prefix:
    // call 1000 becomes "1000" in the last digits and "syscall " before it, returning "syscall
    // 1000". Negative numbers print as 0.
    char* end = buffer.data() + buffer.size() - 1;
    *end = '\0';
    unsigned value = call < 0 ? 0U : static_cast<unsigned>(call);
    do {
        *--end = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 && end > buffer.data() + 8);
    const char prefix[] = "syscall ";
    end -= sizeof prefix - 1;
    std::memcpy(end, prefix, sizeof prefix - 1);
    return end;
}

// The process's report: its text cut at each "{call}", written to `fd`.
struct Report {
    // The process exits with exitStatus after the report is written to fd.
    int fd = -1;
    std::vector<std::string> pieces;
    int exitStatus = 1;
};
// Set once, before the filter is loaded, and never freed: the handler may
// run at any time after.
std::atomic<const Report*> report{nullptr};

// Each thread keeps the name of its own last refused call.
thread_local std::array<char, nameLength> lastRefused{};

extern "C" void onRefusedCall(int, siginfo_t* info, void* context)
{
    // errno is saved because the EPERM branch returns into the interrupted code, which must see
    // its errno unchanged.
    const int savedErrno = errno;
    std::array<char, nameLength> buffer{};
    const char* name = nameOf(info->si_syscall, buffer);
    const Report* process = report.load();
    if (!process) {
        // Only this thread is confined: the call fails, and the thread's
        // owner learns which it was.
        size_t i = 0;
        for (; name[i] != '\0' && i < nameLength - 1; ++i)
            lastRefused[i] = name[i];
        lastRefused[i] = '\0';
        auto* state = static_cast<ucontext_t*>(context);
#if defined(__x86_64__)
        // The register the kernel returns the call's result in; after the handler returns, the
        // interrupted call appears to have returned -EPERM.
        state->uc_mcontext.gregs[REG_RAX] = -EPERM;
#elif defined(__aarch64__)
        state->uc_mcontext.regs[0] = static_cast<unsigned long long>(-EPERM);
#else
#error "the refused call's result is set for x86-64 and aarch64 only"
#endif
        errno = savedErrno;
        return;
    }
    constexpr size_t most = 16;
    std::array<iovec, 2 * most> parts{};
    size_t count = 0;
    // The call's name goes between consecutive pieces: "refused {call}\n" gives "refused ", the
    // name, "\n". At most 16 pieces are written and any further pieces are left out.
    for (size_t i = 0; i < process->pieces.size() && i < most; ++i) {
        if (i > 0)
            parts[count++] = {const_cast<char*>(name), std::strlen(name)};
        parts[count++] = {const_cast<char*>(process->pieces[i].data()), process->pieces[i].size()};
    }
    ::syscall(SYS_writev, process->fd, parts.data(), count);
    ::syscall(SYS_exit_group, process->exitStatus);
}

void installHandler()
{
    std::call_once(namesLooked, lookUpNames);
    struct sigaction action {};
    action.sa_sigaction = onRefusedCall;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGSYS, &action, nullptr);
}

}  // namespace

void reportRefusalsBy(const Refusal& refusal)
{
    auto* made = new Report{refusal.fd, {}, refusal.exitStatus};
    const std::string marker = "{call}";
    std::string_view rest = refusal.text;
    for (size_t at; (at = rest.find(marker)) != std::string_view::npos; rest.remove_prefix(at + marker.size()))
        made->pieces.emplace_back(rest.substr(0, at));
    made->pieces.emplace_back(rest);
    installHandler();
    // An earlier report, if any, is replaced and deleted.
    delete report.exchange(made);
}

void failRefusedCalls()
{
    // If a report pointer is already set, the installed handler still takes the report branch.
    installHandler();
}

std::string callName(int call)
{
    std::call_once(namesLooked, lookUpNames);
    std::array<char, nameLength> buffer{};
    return nameOf(call, buffer);
}

std::string lastRefusedCall()
{
    return lastRefused.data();
}

}  // namespace engine::sandbox
