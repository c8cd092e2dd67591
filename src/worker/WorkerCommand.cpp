// --worker: runs one conversion task for the converter. The task arrives
// on standard input, progress, log lines and the end go out on standard
// output, all in the converter's line protocol; later input lines switch
// the preview window and ask the task to stop. A task prepared ahead of its
// turn (held) opens its source and output, then waits for "go".
//
// A worker outlives no converter: when its input ends, its output can no
// longer be written, its parent dies (a parent-death signal) or it is asked
// to end by SIGTERM, SIGHUP or SIGINT, it stops the task, which removes the
// temporary file and the placeholder of its output, and exits; after a
// signal, by that same signal (unless the task had just finished). A task
// that does not end within two seconds of that (its pipeline blocked in a
// read that never returns) is not waited for: a watchdog thread removes the
// task's two files itself and ends the worker.

#include "worker/PreviewWindow.h"
#include "worker/TaskConfinement.h"
#include "worker/WorkerCommands.h"
#ifdef QVX_SANDBOX_TRIALS
#include "worker/SandboxTrials.h"
#endif

#include "engine/base/QuotedPath.h"
#include "engine/convert/OutputClaim.h"
#include "engine/convert/WorkerProtocol.h"
#include "engine/transcode/Transcoder.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <optional>
#include <thread>
#include <sys/prctl.h>
#include <unistd.h>

namespace worker {

namespace {

namespace protocol = engine::protocol;

// The signal that asked this worker to end, or 0.
std::atomic<int> endSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void onEndSignal(int signal)
{
    endSignal = signal;
}

void followEndSignals()
{
    // A closed output is an error to notice, not a reason to die.
    std::signal(SIGPIPE, SIG_IGN);
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    for (int signal : {SIGTERM, SIGHUP, SIGINT})
        sigaction(signal, &action, nullptr);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
}

// Writes whole lines to the converter; every line in one write call.
// False when the converter no longer reads them.
bool sendLine(const std::string& line)
{
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    std::string_view rest = line;
    while (!rest.empty()) {
        ssize_t written = ::write(STDOUT_FILENO, rest.data(), rest.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        rest.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// Reads standard input line by line. False at its end, or when a signal
// asked the worker to end.
bool readLine(protocol::LineBuffer& buffer, std::string& line)
{
    for (;;) {
        if (auto next = buffer.nextLine()) {
            line = std::move(*next);
            return true;
        }
        char data[4096];
        ssize_t n = ::read(STDIN_FILENO, data, sizeof data);
        if (n < 0 && errno == EINTR && !endSignal)
            continue;
        if (n <= 0)
            return false;
        buffer.append(data, static_cast<size_t>(n));
    }
}

struct Controls {
    // Tells a held task of "go" and of a stop.
    void wake()
    {
        std::lock_guard lock(mutex);
        changed.notify_all();
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::atomic<bool> go{false};
    std::atomic<bool> stop{false};
    std::atomic<bool> preview{false};
    std::atomic<int> previewSwitches{0};  // counts "preview 1" commands
    std::atomic<bool> taskEnded{false};
};

// How long a task has to end after it was asked to.
constexpr auto endGrace = std::chrono::seconds(2);

// Ends the worker when its task does not end within endGrace of being
// asked to, whatever the task's thread is doing: removes the task's
// temporary file and placeholder (each only while it is still the very
// file the converter created, held open from the start) and exits, by the
// signal that asked for the end if one did.
void watchEnd(const Controls& controls, const engine::OutputTarget& target)
{
    std::optional<engine::OutputClaim> files;
    if (!target.temporary.empty()) {
        if (engine::Result<engine::OutputClaim> adopted = engine::OutputClaim::adopt(target))
            files.emplace(std::move(*adopted));
    }
    while (!controls.stop && !endSignal)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(endGrace);
    if (controls.taskEnded)
        return;  // the task's thread ends the process
    if (files)
        files->release();
    if (int signal = endSignal) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    std::_Exit(ExitFailed);
}

// Follows the converter's commands until its input ends, which also
// means stop: a converter that went away wants nothing more converted.
void followCommands(protocol::LineBuffer buffer, Controls& controls)
{
    std::string line;
    while (readLine(buffer, line)) {
        auto command = protocol::parseCommand(line);
        if (!command)
            continue;
        switch (*command) {
        case protocol::Command::Stop:
            controls.stop = true;
            controls.wake();
            break;
        case protocol::Command::Go:
            controls.go = true;
            controls.wake();
            break;
        case protocol::Command::PreviewOn:
            controls.preview = true;
            ++controls.previewSwitches;
            break;
        case protocol::Command::PreviewOff: controls.preview = false; break;
        }
    }
    controls.stop = true;
    controls.wake();
}

class PipeObserver final : public engine::TranscodeObserver {
public:
    PipeObserver(Controls& controls, const std::string& sourceName, int logLevel, bool held)
        : controls_(controls),
          logLevel_(logLevel),
          held_(held),
          preview_("QuorvinXvid - " + std::filesystem::path(sourceName).filename().string())
    {
    }

    void progress(const engine::TranscodeProgress& progress) override { send(protocol::progressLine(progress)); }

    void log(int level, const std::string& message) override
    {
        if (level > logLevel_)
            return;
        send(protocol::logLine(static_cast<uint64_t>(::gettid()), level, message));
    }

    bool stopRequested() override { return controls_.stop || endSignal; }

    // A held task waits for its turn; a signal sets no condition, so the
    // wait looks at it now and then.
    void ready() override
    {
        if (held_) {
            std::unique_lock lock(controls_.mutex);
            while (!controls_.go && !stopRequested())
                controls_.changed.wait_for(lock, std::chrono::milliseconds(100));
        }
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        send(protocol::readyLine(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    }

    void videoFrame(const AVFrame* frame) override
    {
        if (!controls_.preview || !frame) {
            preview_.close();
            return;
        }
        // Switching the preview on again reopens a window the user closed.
        if (int switches = controls_.previewSwitches; switches != seenSwitches_) {
            seenSwitches_ = switches;
            preview_.allowAgain();
        }
        bool wasOpen = preview_.isOpen();
        if (engine::Result<void> shown = preview_.show(*frame); !shown && !warned_) {
            warned_ = true;
            log(4, shown.error());
        }
        if (!wasOpen && preview_.isOpen())
            log(6, "Preview window opened (" + std::to_string(frame->width) + "x" + std::to_string(frame->height) + ")");
    }

private:
    // A converter that no longer reads wants nothing more converted.
    void send(const std::string& line)
    {
        if (!sendLine(line))
            controls_.stop = true;
    }

    Controls& controls_;
    int logLevel_;
    bool held_;
    PreviewWindow preview_;
    int seenSwitches_ = 0;
    bool warned_ = false;
};

}  // namespace

int workerCommand(const Arguments& args)
{
    if (!args.empty()) {
        std::cerr << "usage: quorvinxvid-worker --worker (the task comes on standard input)\n";
        return ExitBadArguments;
    }
    runWorker();
}

void runWorker()
{
    followEndSignals();
    protocol::LineBuffer buffer;
    protocol::TaskBlockReader reader;
    std::string line;
    while (!reader.complete()) {
        if (!readLine(buffer, line)) {
            std::cerr << "quorvinxvid-worker: the task ended before its start line\n";
            std::_Exit(ExitBadArguments);
        }
        if (engine::Result<void> taken = reader.take(line); !taken) {
            std::cerr << "quorvinxvid-worker: " << taken.error() << "\n";
            std::_Exit(ExitBadArguments);
        }
    }
    const protocol::TaskRequest& request = reader.request();
    // Confined before anything of the source is read, and before the
    // threads below start, so that they are too.
    engine::Result<std::string> confinement = confineToTask(request);
    if (!confinement) {
        engine::TranscodeResult refused;
        refused.failed = true;
        refused.error = "Cannot confine the worker converting " + engine::quotedPath(request.input.FileName) + ": " +
                        confinement.error();
        refused.failure = {
            .kind = engine::FailureKind::Other, .file = request.input.FileName, .systemError = confinement.systemError()};
        sendLine(protocol::endLine(refused));
        std::_Exit(ExitFailed);
    }
#ifdef QVX_SANDBOX_TRIALS
    if (std::optional<engine::TranscodeResult> tried = tryForbidden(request.input.FileName)) {
        sendLine(protocol::endLine(*tried));
        std::_Exit(ExitFailed);
    }
#endif

    Controls controls;
    controls.preview = request.preview;
    std::thread(followCommands, std::move(buffer), std::ref(controls)).detach();
    std::thread(watchEnd, std::cref(controls), request.target).detach();

    PipeObserver observer(controls, request.input.FileName, request.settings.logLevel, request.hold);
    if (!confinement->empty())
        observer.log(4, *confinement);
    engine::TranscodeResult result = request.target.temporary.empty()
                                         ? engine::transcode(request.input, request.output, observer, request.settings)
                                         : engine::transcode(request.input, request.output, request.target, observer,
                                                             request.settings);
    controls.taskEnded = true;
    // Ended by a signal: by that same signal, unless the output was already
    // in place.
    if (int signal = endSignal; signal && !result.finished && !result.incomplete) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    sendLine(protocol::endLine(result));
    // The command thread may still wait for input and uses `controls`:
    // leave at once, without unwinding under it.
    std::_Exit(ExitOk);
}

}  // namespace worker
