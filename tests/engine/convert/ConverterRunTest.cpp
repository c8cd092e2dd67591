// Batches of real tasks: the converter's own worker program converting
// generated clips, judged by the notifications, the processes and ffprobe.

#include "ConverterFixture.h"

#include "support/Ffprobe.h"
#include "support/MediaFixture.h"
#include "support/ProcessInfo.h"
#include "support/TextFiles.h"

#include <algorithm>
#include <csignal>
#include <fstream>

namespace {

using convertertest::Event;
namespace fs = std::filesystem;

using testsupport::processState;
using testsupport::readAll;

class RealWorkerTest : public convertertest::ConverterTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(converter.LoadAVLib("")) << converter.LastErrMsg();
        // Progress soon after a task starts, so the tests can act while
        // the tasks of the long clip are in the middle of their work.
        converter.SetProgressInterval(100);
        clip = convertertest::eightSecondClip();
        longClip = convertertest::twentySecondClip();
    }

    int addRun(const std::string& outputName) { return addJob(clip, outputName, options); }
    int addLongRun(const std::string& outputName) { return addJob(longClip, outputName, options); }

    int liveWorkers() const
    {
        int live = 0;
        for (int i = 0; i < converter.TaskCount(); ++i)
            live += converter.WorkerProcessId(i) != 0;
        return live;
    }

    std::string clip;
    std::string longClip;
    engine::TOutputOptions options = convertertest::mpeg4Mp3Avi();
};

TEST_F(RealWorkerTest, ThreeAtOnceOfFiveInIndexOrderThenTheBatchEnd)
{
    for (int i = 0; i < 5; ++i)
        addRun("out" + std::to_string(i) + ".avi");
    ASSERT_TRUE(converter.Start(3)) << converter.LastErrMsg();
    // Converting: a task that has told progress and not yet its end. A
    // lane's next worker starts early and waits without converting.
    auto converting = [&] {
        std::vector<int> state(5, 0);  // 1 converting, 2 ended
        for (const Event& e : events)
            if (e.task >= 0 && e.task < 5)
                state[e.task] = e.kind == Event::TaskEnd ? 2 : std::max(state[e.task], 1);
        return int(std::count(state.begin(), state.end(), 1));
    };
    int mostConverting = 0;
    int mostWorkers = 0;
    pumpUntilBatchEnd([&] {
        mostConverting = std::max(mostConverting, converting());
        mostWorkers = std::max(mostWorkers, liveWorkers());
    });

    EXPECT_EQ(mostConverting, 3);
    EXPECT_LE(mostWorkers, 5) << "more workers than tasks, or than a lane's running and next one";
    std::vector<Event> order = ends();
    ASSERT_EQ(order.size(), 6u);
    EXPECT_EQ(order.back().kind, Event::BatchEnd);
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(endOf(i), nullptr);
        EXPECT_TRUE(endOf(i)->Finished) << i << ": " << endOf(i)->ExceptionMsg;
        auto probed = testsupport::ffprobe(dir.file("out" + std::to_string(i) + ".avi"));
        ASSERT_TRUE(probed);
        EXPECT_NEAR(probed->duration, 8.0, 0.2);
    }
    // Task 3 starts when a first task has ended, task 4 when a second has.
    auto position = [&](auto predicate) { return std::find_if(events.begin(), events.end(), predicate) - events.begin(); };
    auto firstProgressOf = [&](int task) {
        return position([task](const Event& e) { return e.kind == Event::Progress && e.task == task; });
    };
    auto nthEnd = [&](int n) {
        return position([n, seen = 0](const Event& e) mutable { return e.kind == Event::TaskEnd && ++seen == n; });
    };
    EXPECT_GT(firstProgressOf(3), nthEnd(1));
    EXPECT_GT(firstProgressOf(4), nthEnd(2));
    // The last progress of a task tells the whole source.
    auto lastProgress = std::find_if(events.rbegin(), events.rend(),
                                     [](const Event& e) { return e.kind == Event::Progress && e.task == 0; });
    ASSERT_NE(lastProgress, events.rend());
    EXPECT_NEAR(lastProgress->progress.TotalDuration, 8'000'000, 200'000);
    EXPECT_NEAR(lastProgress->progress.CurrentDuration, 8'000'000, 200'000);
    EXPECT_GT(lastProgress->progress.CurrentSize, 0);
}

// Short tasks at two lanes: all but the last run lean beside the other
// lane, each next worker starts while its lane's task converts, and every
// file still comes out whole, sound and picture.
TEST_F(RealWorkerTest, ABatchOfShortClipsAtTwoLanesConvertsEveryFileWhole)
{
    const std::string shortClip = testsupport::makeClip({"converter-run-2s.mp4", 2.0, 320, 240, "25", 44100, 2, ""});
    constexpr int count = 7;
    for (int i = 0; i < count; ++i)
        addJob(shortClip, "short" + std::to_string(i) + ".avi", options);
    ASSERT_TRUE(converter.Start(2)) << converter.LastErrMsg();
    pumpUntilBatchEnd();

    for (int i = 0; i < count; ++i) {
        ASSERT_NE(endOf(i), nullptr) << i;
        EXPECT_TRUE(endOf(i)->Finished) << i << ": " << endOf(i)->ExceptionMsg;
        auto probed = testsupport::ffprobe(dir.file("short" + std::to_string(i) + ".avi"));
        ASSERT_TRUE(probed) << i;
        EXPECT_NEAR(probed->duration, 2.0, 0.1) << i;
        const auto* video = probed->firstOf("video");
        const auto* audio = probed->firstOf("audio");
        ASSERT_TRUE(video && audio) << i;
        EXPECT_EQ(video->codecName, "mpeg4");
        EXPECT_EQ(video->width, 320);
        EXPECT_EQ(audio->codecName, "mp3");
    }
}

TEST_F(RealWorkerTest, PauseSuspendsTheRunningWorkersAndResumeLetsThemFinish)
{
    addLongRun("a.avi");
    addLongRun("b.avi");
    addRun("c.avi");
    ASSERT_TRUE(converter.Start(2));
    pumpUntil([&] { return progressCount(0) > 0 && progressCount(1) > 0; }, "progress of tasks 0 and 1");
    converter.Pause();
    for (int task : {0, 1}) {
        long pid = converter.WorkerProcessId(task);
        ASSERT_NE(pid, 0) << task;
        pumpUntil([&] { return processState(pid) == 'T'; }, "the paused worker to stop");
    }
    // A waiting task stays waiting: at most its worker has started ahead
    // of its turn, holding, and is paused with the others.
    if (long next = converter.WorkerProcessId(2))
        pumpUntil([&] { return processState(next) == 'T'; }, "the next task's held worker to stop");
    EXPECT_EQ(progressCount(2), 0) << "a waiting task converted";
    converter.Resume();
    pumpUntilBatchEnd();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(endOf(i) && endOf(i)->Finished) << i;
}

TEST_F(RealWorkerTest, StopEndsRunningAndWaitingTasksAndLeavesNoOutputBehind)
{
    std::ofstream(dir.file("b.avi")) << "an older file under an output name";
    for (const char* name : {"a.avi", "b.avi", "c.avi", "d.avi", "e.avi"})
        addLongRun(name);
    // b.avi exists: the job list would have named it b_1.avi, but a file
    // that was there before must survive a stop whatever the name.
    ASSERT_TRUE(converter.Start(2));
    pumpUntil([&] { return progressCount(0) > 0 && progressCount(1) > 0; }, "progress of tasks 0 and 1");
    converter.Stop(true);

    EXPECT_FALSE(converter.Running());
    std::vector<Event> order = ends();
    ASSERT_EQ(order.size(), 6u);
    EXPECT_EQ(order.back().kind, Event::BatchEnd);
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(endOf(i), nullptr) << i;
        EXPECT_FALSE(endOf(i)->Finished) << i;
        EXPECT_FALSE(endOf(i)->Exception) << i << ": " << endOf(i)->ExceptionMsg;
    }
    for (int waiting : {2, 3, 4})
        EXPECT_EQ(progressCount(waiting), 0) << waiting;
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"b.avi"});
    EXPECT_EQ(readAll(dir.file("b.avi")), "an older file under an output name");
}

TEST_F(RealWorkerTest, StopWhilePausedStopsThePausedWorkers)
{
    addLongRun("a.avi");
    addLongRun("b.avi");
    ASSERT_TRUE(converter.Start(2));
    pumpUntil([&] { return progressCount(0) > 0 && progressCount(1) > 0; }, "progress of tasks 0 and 1");
    converter.Pause();
    converter.Stop(true);
    ASSERT_EQ(ends().size(), 3u);
    EXPECT_FALSE(endOf(0)->Finished || endOf(0)->Exception) << endOf(0)->ExceptionMsg;
    EXPECT_FALSE(endOf(1)->Finished || endOf(1)->Exception) << endOf(1)->ExceptionMsg;
    EXPECT_TRUE(dir.entries().empty());
}

TEST_F(RealWorkerTest, AKilledWorkerFailsOnlyItsTaskAndLeavesNoFile)
{
    addLongRun("killed.avi");
    addRun("next.avi");
    ASSERT_TRUE(converter.Start(1));
    pumpUntil([&] { return progressCount(0) > 0; }, "progress of task 0");
    ::kill(static_cast<pid_t>(converter.WorkerProcessId(0)), SIGKILL);
    pumpUntilBatchEnd();

    ASSERT_NE(endOf(0), nullptr);
    EXPECT_TRUE(endOf(0)->Exception);
    EXPECT_FALSE(endOf(0)->Finished);
    EXPECT_NE(endOf(0)->ExceptionMsg.find(longClip), std::string::npos) << endOf(0)->ExceptionMsg;
    EXPECT_NE(endOf(0)->ExceptionMsg.find("signal 9"), std::string::npos) << endOf(0)->ExceptionMsg;
    ASSERT_NE(endOf(1), nullptr);
    EXPECT_TRUE(endOf(1)->Finished) << endOf(1)->ExceptionMsg;
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"next.avi"});
}

TEST_F(RealWorkerTest, TasksThatCannotRunEndWithTheirReasonAndTheBatchGoesOn)
{
    int refused = converter.AddTask(clip, {});
    EXPECT_FALSE(converter.SetOutputFile(refused, dir.file("gone/x.avi"), options));
    int never = converter.AddTask(clip, {});  // no output attached at all
    engine::TOutputOptions unknownCodec = options;
    unknownCodec.VideoCodec = "no-such-encoder";
    int badOptions = addJob(clip, "bad.avi", unknownCodec);
    const std::string notes = dir.file("notes.avi");
    std::ofstream(notes) << "a shopping list, not a film\n";
    int notMedia = addJob(notes, "notes-out.avi", options);
    int fine = addRun("fine.avi");
    ASSERT_TRUE(converter.Start(2));
    pumpUntilBatchEnd();

    struct Expect {
        int task;
        std::string reason;
    } failures[] = {
        {refused, "does not exist"},
        {never, "no output file was set"},
        {badOptions, "no-such-encoder"},
        {notMedia, "'" + notes + "': Invalid data"},
    };
    for (const Expect& e : failures) {
        ASSERT_NE(endOf(e.task), nullptr) << e.task;
        EXPECT_TRUE(endOf(e.task)->Exception) << e.task;
        EXPECT_NE(endOf(e.task)->ExceptionMsg.find(e.reason), std::string::npos) << endOf(e.task)->ExceptionMsg;
    }
    EXPECT_TRUE(endOf(fine)->Finished) << endOf(fine)->ExceptionMsg;
    EXPECT_EQ(ends().back().kind, Event::BatchEnd);
}

// A running task's worker is confined away from the display: the preview
// switched on while it runs says so in its log, and opens with the first
// task whose worker starts with the preview on. The task after the running
// one had its worker started, confined, while the running one converted.
TEST_F(RealWorkerTest, PreviewSwitchedOnWhileRunningOpensWithTheNextTask)
{
    logger.SetLogLevel(7);
    addRun("a.avi");
    addRun("a2.avi");
    addLongRun("b.avi");
    ASSERT_TRUE(converter.Start(1));
    pumpUntil([&] { return progressCount(0) > 0; }, "progress of task 0");
    converter.SetPreview(true);
    EXPECT_TRUE(converter.Preview());
    auto logged = [&](const std::string& part) {
        return std::any_of(logLines.begin(), logLines.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    };
    pumpUntilBatchEnd([&] {
        if (logged("Preview window opened (1280x720)") && !converter.Stopping())
            converter.Stop(false);
    });
    EXPECT_TRUE(logged("Cannot show the preview: the worker is confined")) << ::testing::PrintToString(logLines);
    EXPECT_TRUE(logged("Preview window opened (1280x720)")) << ::testing::PrintToString(logLines);
    EXPECT_TRUE(logged("The real-time preview is on")) << ::testing::PrintToString(logLines);
    ASSERT_NE(endOf(0), nullptr);
    EXPECT_TRUE(endOf(0)->Finished) << endOf(0)->ExceptionMsg;
}

}  // namespace
