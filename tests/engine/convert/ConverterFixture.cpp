/*
 * Shared setup for the converter tests: makers for the clips and the output options, and a fixture
 * that records every progress, task-end and batch-end notification, plus formatted log lines, in
 * arrival order. Every wait goes through pumpUntil. It pumps the dispatcher in 50 ms slices so
 * queued notifications are delivered, until a condition holds or waitDeadline passes. The query
 * helpers then read the recorded events. The destructor stops a batch left running; if the batch
 * will not end, it kills the workers and ends the process.
 */
#include "ConverterFixture.h"

#include "support/MediaFixture.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace convertertest {

std::string eightSecondClip()
{
    // -q:v 5 fixes the MPEG-4 quality, and -c:a mp3 matches the audio that mpeg4Mp3Avi writes
    // back.
    return testsupport::makeClip(
        {.name = "convert-run.avi", .seconds = 8, .width = 640, .height = 480, .extraArgs = "-c:v mpeg4 -q:v 5 -c:a mp3"});
}

std::string twentySecondClip()
{
    return testsupport::makeClip({.name = "convert-run-long.avi",
                                  .seconds = 20,
                                  .width = 1280,
                                  .height = 720,
                                  .extraArgs = "-c:v mpeg4 -q:v 5 -c:a mp3"});
}

engine::TOutputOptions mpeg4Mp3Avi()
{
    engine::TOutputOptions options;
    options.FileExt = ".avi";
    options.VideoCodec = "mpeg4";
    // libmp3lame is named here as the encoder, whereas the clips' extraArgs ask for mp3 by codec
    // name.
    options.AudioCodec = "libmp3lame";
    return options;
}

ConverterTest::ConverterTest()
{
    // Each handler appends to events, so the order in events is the order in which the
    // notifications reached this fixture.
    converter.OnProgress = [this](const engine::TProgressInfo& info) {
        events.push_back({Event::Progress, info.TaskIndex, info, {}});
    };
    converter.OnTerminate = [this](const engine::TTerminateInfo& info) {
        // A negative TaskIndex marks the end of the whole batch rather than of one task. The
        // unused half of the Event stays default.
        events.push_back({info.TaskIndex < 0 ? Event::BatchEnd : Event::TaskEnd, info.TaskIndex, {}, info});
    };
    logger.OnLog = [this](uint64_t thread, int level, const std::string& message) {
        // Lines are stored already formatted, so tests can search them for text.
        logLines.push_back(engine::formatLogLine(thread, level, message));
    };
    converter.SetLogger(&logger);
}

int ConverterTest::addJob(const std::string& source, const std::string& outputName, engine::TOutputOptions options)
{
    // The task is added with an empty second argument; its output is attached separately by
    // SetOutputFile, inside the test folder.
    int index = converter.AddTask(source, {});
    EXPECT_GE(index, 0) << converter.LastErrMsg();
    // A refused AddTask returns a negative index. SetOutputFile is then skipped, and that index is
    // returned so the caller sees the failure.
    if (index >= 0) {
        EXPECT_TRUE(converter.SetOutputFile(index, dir.file(outputName), options)) << converter.LastErrMsg();
    }
    return index;
}

ConverterTest::~ConverterTest()
{
    // Nothing to do when no batch runs, which is the usual case after pumpUntilBatchEnd.
    if (!converter.Running())
        return;
    // Stop(false) is asked for without waiting. The loop then pumps until Running turns false or
    // stopDeadline (60 s) passes, so the end notifications can still be delivered.
    converter.Stop(false);
    auto giveUpAt = std::chrono::steady_clock::now() + stopDeadline;
    while (converter.Running() && std::chrono::steady_clock::now() < giveUpAt)
        dispatcher.pump(std::chrono::milliseconds(50));
    if (!converter.Running())
        return;
    // The converter lost track of its batch; destroying it would wait
    // forever. Its workers are killed and the test process ends here.
    std::fprintf(stderr,
                 "The batch did not end within %lld s of a stop; the workers are killed and the test "
                 "process ends.\n",
                 static_cast<long long>(stopDeadline.count()));
    // Only tasks with a nonzero worker process id have a worker to kill.
    for (int i = 0; i < converter.TaskCount(); ++i) {
        if (long pid = converter.WorkerProcessId(i))
            ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
    // _Exit runs no destructors, so the temporary folder is removed here. Errors are ignored
    // because the process ends anyway.
    std::error_code ignored;
    std::filesystem::remove_all(dir.path(), ignored);
    // Flushes the message above, since _Exit need not flush stdio streams.
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
}

void ConverterTest::pumpUntil(const std::function<bool()>& done, std::string_view what, std::source_location where)
{
    // The deadline is measured from this call, so every wait gets the full waitDeadline of 120 s.
    auto giveUpAt = std::chrono::steady_clock::now() + waitDeadline;
    // done is checked before each pump, so a condition that already holds returns without pumping.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= giveUpAt)
            throw std::runtime_error(std::filesystem::path(where.file_name()).filename().string() + ":" +
                                     std::to_string(where.line()) + ": waited " + std::to_string(waitDeadline.count()) +
                                     " s for " + std::string(what) + ", and it never came");
        dispatcher.pump(std::chrono::milliseconds(50));
    }
}

void ConverterTest::pumpUntilBatchEnd(const std::function<void()>& whileWaiting, std::source_location where)
{
    // Scans all events on every check, so a batch end is found wherever it lies in the list.
    auto batchEnded = [this] {
        for (const Event& e : events)
            if (e.kind == Event::BatchEnd)
                return true;
        return false;
    };
    pumpUntil(
        [&] {
            // whileWaiting runs before each check, the first time before any pump, so a test can
            // sample state or act on every pass.
            if (whileWaiting)
                whileWaiting();
            return batchEnded();
        },
        "the batch-end notification", where);
}

std::vector<Event> ConverterTest::ends() const
{
    std::vector<Event> result;
    for (const Event& e : events)
        if (e.kind != Event::Progress)
            result.push_back(e);
    return result;
}

int ConverterTest::progressCount(int task) const
{
    int count = 0;
    for (const Event& e : events)
        count += e.kind == Event::Progress && e.task == task;
    return count;
}

const engine::TTerminateInfo* ConverterTest::endOf(int task) const
{
    // Returns the first end recorded for the task. The pointer points into events and becomes
    // invalid once events grows or is cleared.
    for (const Event& e : events)
        if (e.kind == Event::TaskEnd && e.task == task)
            return &e.end;
    return nullptr;
}

}  // namespace convertertest
