// A task's threaded pipeline behaves as one thread did towards its user:
// paused (the whole process stopped, as the converter pauses a worker) it
// writes nothing until resumed and then converts the whole source; stopped
// after a pause it ends at once and leaves nothing; a source that breaks
// while its frames are on their way through the stages fails with the
// source's name and the reason, and leaves nothing either.

#include "RecordingObserver.h"
#include "engine/transcode/Transcoder.h"
#include "support/Ffprobe.h"
#include "support/MediaFixture.h"
#include "support/ProcessInfo.h"
#include "support/TempDir.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string longClip()
{
    return testsupport::makeClip({"transcode-pipeline-20s.mp4", 20.0, 640, 480, "25", 44100, 2, "-movflags +faststart"});
}

engine::TOutputOptions aviOptions(const testsupport::TempDir& dir)
{
    engine::TOutputOptions output;
    output.FileName = dir.file("out.avi");
    output.FileExt = ".avi";
    output.VideoCodec = "mpeg4";
    output.AudioCodec = "libmp3lame";
    return output;
}

uintmax_t folderBytes(const testsupport::TempDir& dir)
{
    uintmax_t bytes = 0;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        bytes += entry.is_regular_file() ? entry.file_size() : 0;
    return bytes;
}

std::atomic<bool> childStop = false;
extern "C" void onStopSignal(int)
{
    childStop = true;
}

// A transcode in a forked child, so that it can be paused with SIGSTOP as
// the converter pauses its workers. The child writes "progress N" per
// report and "end FINISHED FAILED ERROR" at the end; SIGUSR1 asks it to stop.
class ChildTask {
public:
    ChildTask(const engine::TInputOptions& input, const engine::TOutputOptions& output)
    {
        int channel[2];
        if (::pipe(channel) != 0)
            throw std::runtime_error("no pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(channel[0]);
            runChild(channel[1], input, output);
        }
        ::close(channel[1]);
        fd_ = channel[0];
    }
    ~ChildTask()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(fd_);
    }

    pid_t pid() const { return pid_; }
    int progressLines() const { return progressLines_; }
    const std::string& endLine() const { return endLine_; }

    // Reads what the child wrote until `done` or a generous deadline; false at the deadline.
    template <class Predicate>
    bool readUntil(Predicate done, std::chrono::milliseconds limit = 120s)
    {
        auto until = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd wait{fd_, POLLIN, 0};
            if (::poll(&wait, 1, int(std::min<long>(left.count(), 100))) <= 0)
                continue;
            char data[512];
            ssize_t n = ::read(fd_, data, sizeof data);
            if (n <= 0)
                return done();
            pending_.append(data, size_t(n));
            for (size_t end; (end = pending_.find('\n')) != std::string::npos; pending_.erase(0, end + 1)) {
                std::string line = pending_.substr(0, end);
                if (line.rfind("progress", 0) == 0)
                    ++progressLines_;
                else if (line.rfind("end", 0) == 0)
                    endLine_ = line;
            }
        }
        return true;
    }

    // True when the child exited normally once its end line came.
    bool reaped()
    {
        int status = 0;
        bool exited = ::waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status);
        pid_ = -1;
        return exited;
    }

private:
    [[noreturn]] static void runChild(int fd, const engine::TInputOptions& input, const engine::TOutputOptions& output)
    {
        std::signal(SIGUSR1, onStopSignal);
        auto send = [fd](const std::string& line) { (void)!::write(fd, line.data(), line.size()); };
        class PipeObserver : public engine::TranscodeObserver {
        public:
            explicit PipeObserver(std::function<void(const std::string&)> send) : send_(std::move(send)) {}
            void progress(const engine::TranscodeProgress& p) override
            {
                send_("progress " + std::to_string(p.frameNumber) + "\n");
            }
            void log(int, const std::string&) override {}
            bool stopRequested() override { return childStop; }

        private:
            std::function<void(const std::string&)> send_;
        } observer(send);
        engine::TranscodeSettings settings;
        settings.progressIntervalMs = 20;
        engine::TranscodeResult result = engine::transcode(input, output, observer, settings);
        send("end " + std::to_string(result.finished) + " " + std::to_string(result.failed) + " " + result.error + "\n");
        ::_exit(0);
    }

    pid_t pid_ = -1;
    int fd_ = -1;
    std::string pending_;
    int progressLines_ = 0;
    std::string endLine_;
};

struct PauseCase {
    const char* name;
    bool stopAfterResume;
};

class TranscodePause : public testing::TestWithParam<PauseCase> {};

TEST_P(TranscodePause, WritesNothingWhilePausedAndAfterResumeEndsAsAsked)
{
    testsupport::TempDir dir;
    engine::TInputOptions input;
    input.FileName = longClip();
    engine::TOutputOptions output = aviOptions(dir);
    ChildTask task(input, output);

    ASSERT_TRUE(task.readUntil([&] { return task.progressLines() >= 2 || !task.endLine().empty(); }))
        << "no progress from the task";
    ASSERT_TRUE(task.endLine().empty()) << "the task ended before it could be paused: " << task.endLine();
    ::kill(task.pid(), SIGSTOP);
    ASSERT_TRUE(task.readUntil([&] { return testsupport::processState(task.pid()) == 'T'; })) << "the task did not stop";
    task.readUntil([] { return false; }, 100ms);  // what was on its way before the stop
    int reportsWhenPaused = task.progressLines();
    uintmax_t bytesWhenPaused = folderBytes(dir);
    task.readUntil([] { return false; }, 400ms);
    EXPECT_EQ(task.progressLines(), reportsWhenPaused) << "a paused task reported progress";
    EXPECT_EQ(folderBytes(dir), bytesWhenPaused) << "a paused task wrote";

    ::kill(task.pid(), SIGCONT);
    if (GetParam().stopAfterResume)
        ::kill(task.pid(), SIGUSR1);
    ASSERT_TRUE(task.readUntil([&] { return !task.endLine().empty(); })) << "the task did not end after it was resumed";
    EXPECT_TRUE(task.reaped());
    if (GetParam().stopAfterResume) {
        EXPECT_EQ(task.endLine(), "end 0 0 ") << "a stop after a pause ends the task as stopped";
        EXPECT_TRUE(fs::is_empty(dir.path())) << "a stopped task left a file";
    } else {
        EXPECT_EQ(task.endLine(), "end 1 0 ");
        EXPECT_GT(task.progressLines(), reportsWhenPaused) << "no progress after the resume";
        auto probed = testsupport::ffprobe(output.FileName);
        ASSERT_TRUE(probed);
        EXPECT_NEAR(probed->duration, 20.0, 0.2) << "a paused and resumed task lost part of its source";
    }
}

INSTANTIATE_TEST_SUITE_P(Pipeline, TranscodePause,
                         testing::Values(PauseCase{"ResumedToTheEnd", false}, PauseCase{"ResumedThenStopped", true}),
                         [](const testing::TestParamInfo<PauseCase>& tested) { return std::string(tested.param.name); });

// The source is cut short while the task converts it: the demuxer meets
// the cut while the stages behind it still hold earlier frames, which are
// converted and kept, incomplete. With sound only, the demuxer's own thread
// decodes and encodes it.
void expectBreakMidWayIsIncompleteAndKeepsTheOutput(bool soundOnly)
{
    testsupport::TempDir dir;
    std::string source = dir.file("source.mp4");
    fs::copy_file(longClip(), source);
    engine::TInputOptions input;
    input.FileName = source;
    engine::TOutputOptions output = aviOptions(dir);
    output.FileName = dir.file("out/out.avi");
    if (soundOnly) {
        output.FileName = dir.file("out/out.mp3");
        output.FileExt = ".mp3";
        output.VideoCodec.clear();
        output.DisableVideo = true;
    }
    fs::create_directory(dir.file("out"));

    testsupport::RecordingObserver observer;
    bool cut = false;
    observer.stopWhen = [&](const testsupport::RecordingObserver& seen) {
        if (!cut && !seen.reports.empty()) {
            fs::resize_file(source, fs::file_size(source) / 2);
            cut = true;
        }
        return false;
    };
    engine::TranscodeSettings settings;
    settings.progressIntervalMs = 10;
    engine::TranscodeResult result;
    {
        testsupport::Watchdog watchdog(std::chrono::seconds(120), "a task whose source broke mid-way did not end");
        result = engine::transcode(input, output, observer, settings);
    }

    ASSERT_TRUE(cut) << "the task ended before its source could be cut";
    EXPECT_TRUE(result.incomplete) << result.error;
    EXPECT_FALSE(result.finished);
    EXPECT_FALSE(result.failed);
    EXPECT_NE(result.error.find("'" + source + "'"), std::string::npos) << result.error;
    EXPECT_NE(result.error.find("truncated"), std::string::npos) << result.error;
    EXPECT_TRUE(observer.logged(result.error));
    EXPECT_EQ(result.outputPath, output.FileName);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("out")), {}), 1) << "not exactly the output was left";
    EXPECT_TRUE(testsupport::ffprobe(output.FileName));
}

TEST(TranscodeSourceBreaks, MidWayIsIncompleteNamingTheSourceAndKeepsTheOutput)
{
    expectBreakMidWayIsIncompleteAndKeepsTheOutput(false);
}

TEST(TranscodeSourceBreaks, MidWayWithSoundOnlyIsIncompleteAndKeepsTheOutput)
{
    expectBreakMidWayIsIncompleteAndKeepsTheOutput(true);
}

}  // namespace

namespace {

std::string fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// A lean task (every stage on one thread, as a busy batch runs it) writes
// the very bytes of a pipelined one, for video with sound and for sound
// alone, and a stop ends it as stopped and leaves nothing.
TEST(TranscodeThreadBudget, LeanWritesThePipelinedBytesAndStops)
{
    testsupport::TempDir dir;
    engine::TInputOptions input;
    input.FileName = testsupport::makeClip(
        {"transcode-budget-3s.mp4", 3.0, 320, 240, "25", 44100, 2, "-movflags +faststart"});
    for (bool soundOnly : {false, true}) {
        engine::TOutputOptions output = aviOptions(dir);
        if (soundOnly) {
            output.FileExt = ".mp3";
            output.VideoCodec.clear();
            output.DisableVideo = true;
        }
        std::string written[2];
        for (bool pipelined : {true, false}) {
            output.FileName = dir.file(std::string(pipelined ? "pipelined" : "lean") + (soundOnly ? ".mp3" : ".avi"));
            engine::TranscodeSettings settings;
            settings.threads = {.pipelined = pipelined, .codecThreads = pipelined ? 0 : 1};
            testsupport::RecordingObserver observer;
            engine::TranscodeResult result = engine::transcode(input, output, observer, settings);
            ASSERT_TRUE(result.finished) << result.error;
            written[pipelined] = fileBytes(output.FileName);
        }
        EXPECT_FALSE(written[0].empty());
        EXPECT_TRUE(written[0] == written[1])
            << "a lean task wrote other bytes than a pipelined one" << (soundOnly ? " (sound only)" : "");
    }

    engine::TOutputOptions output = aviOptions(dir);
    output.FileName = dir.file("stopped/out.avi");
    fs::create_directory(dir.file("stopped"));
    engine::TranscodeSettings settings;
    settings.progressIntervalMs = 1;
    settings.threads = {.pipelined = false, .codecThreads = 1};
    testsupport::RecordingObserver observer;
    observer.stopWhen = [](const testsupport::RecordingObserver& seen) { return seen.reports.size() >= 2; };
    engine::TranscodeResult result = engine::transcode(input, output, observer, settings);
    EXPECT_FALSE(result.finished);
    EXPECT_FALSE(result.failed) << result.error;
    EXPECT_TRUE(fs::is_empty(dir.file("stopped"))) << "a stopped lean task left a file";
}

}  // namespace
