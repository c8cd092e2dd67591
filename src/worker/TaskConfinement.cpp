/*
 * Confines the worker or probe process through sandbox::confineProcess and keeps two process-wide
 * flags: whether any confinement took hold, and whether the notice about absent kernel features is
 * to be suppressed. confineToTask lets the task read its input and write in its output's folder,
 * with a refusal line sent on standard output. confineToProbe allows reading one file and writing
 * nowhere, with its line on standard error. setMissingConfinementNoted has effect only when called
 * before confineToTask.
 */
#include "worker/TaskConfinement.h"

#include "worker/WorkerCommands.h"

#include "engine/base/QuotedPath.h"
#include "engine/sandbox/Sandbox.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string_view>
#include <unistd.h>

namespace worker {

namespace {

namespace sandbox = engine::sandbox;

// Set only after confineProcess succeeds: true when Landlock reported a nonzero ABI or seccomp was
// installed.
bool isConfined = false;
bool missingNoted = false;

#ifdef QVX_SANDBOX_TRIALS
// Test builds: QVX_TEST_UNCONFINED=1 leaves the worker and the probe
// unconfined, to see the confinement's tests fail without it and to
// measure what it costs.
bool unconfinedForTests()
{
    const char* unconfined = std::getenv("QVX_TEST_UNCONFINED");
    return unconfined && std::string_view(unconfined) == "1";
}
#else
constexpr bool unconfinedForTests()
{
    return false;
}
#endif

std::string folderOf(const std::string& path)
{
    const std::string folder = std::filesystem::path(path).parent_path().string();
    // A bare name such as 'out.mkv' has an empty parent, so the working folder '.' is used.
    return folder.empty() ? "." : folder;
}

// The task's end line for a refused call, with "{call}" where its name goes.
std::string refusalLine(const std::string& source)
{
    engine::TranscodeResult refused;
    refused.failed = true;
    refused.error = "The conversion of " + engine::quotedPath(source) +
                    " was ended: it made the system call {call}, which a worker may not make";
    // The placeholder '{call}' stays in both the message and the detail.
    refused.failure = {.kind = engine::FailureKind::CallRefused, .file = source, .detail = "{call}"};
    return engine::protocol::endLine(refused);
}

}  // namespace

engine::Result<std::string> confineToTask(const engine::protocol::TaskRequest& request)
{
    if (unconfinedForTests()) {
        sandbox::leaveUnconfined();
        return std::string();
    }
    if (request.preview) {
        sandbox::leaveUnconfined();
        return std::string("The real-time preview is on: the worker converting " +
                           engine::quotedPath(request.input.FileName) + " is not confined");
    }
    // A nonempty target path takes precedence over the output file name.
    const std::string& output = request.target.path.empty() ? request.output.FileName : request.target.path;
    const sandbox::Rules rules{{request.input.FileName}, folderOf(output)};
    engine::Result<sandbox::Confined> done = sandbox::confineProcess(
        rules, {STDOUT_FILENO, refusalLine(request.input.FileName), ExitFailed});
    if (!done)
        return done.failure();
    isConfined = done->landlockAbi > 0 || done->seccomp;
    // Once noted, the absent-feature text is dropped and nothing goes to the log.
    if (missingNoted)
        return std::string();
    return done->missing();
}

bool confined()
{
    return isConfined;
}

void setMissingConfinementNoted(bool noted)
{
    missingNoted = noted;
}

engine::Result<void> confineToProbe(const std::string& file)
{
    if (unconfinedForTests())
        return {};
    const std::string refusal = "quorvinxvid-worker: the probe of " + engine::quotedPath(file) +
                                " was ended: it made the system call {call}, which the probe may not make\n";
    engine::Result<sandbox::Confined> done = sandbox::confineProcess({{file}, {}}, {STDERR_FILENO, refusal, ExitFailed});
    if (!done)
        return done.failure();
    isConfined = done->landlockAbi > 0 || done->seccomp;
    if (const std::string missing = done->missing(); !missing.empty())
        std::cerr << "quorvinxvid-worker: " << missing << "\n";
    return {};
}

}  // namespace worker
