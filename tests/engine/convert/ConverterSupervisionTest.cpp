// Worker supervision with a scripted stand-in worker whose behaviour each
// task chooses (see scripted-worker.sh): workers that report exact figures,
// ignore a stop, crash or fail at a chosen moment. Real workers are in
// ConverterRunTest.cpp.

#include "ConverterFixture.h"

#include "engine/Converter.h"
#include "support/MediaFixture.h"
#include "support/ProcessInfo.h"
#include "support/Watchdog.h"

#include <algorithm>
#include <csignal>
#include <fstream>
#include <functional>
#include <future>
#include <sched.h>
#include <sys/resource.h>

namespace {

using convertertest::Event;
namespace fs = std::filesystem;

using testsupport::processState;

class ScriptedWorkerTest : public convertertest::ConverterTest {
protected:
    void SetUp() override
    {
        fs::create_symlink(QVX_SCRIPTED_WORKER, workerFolder.file(engine::workerProgramName));
        ASSERT_TRUE(converter.LoadAVLib(workerFolder.path().string())) << converter.LastErrMsg();
        ASSERT_EQ(converter.WorkerPath(), workerFolder.file(engine::workerProgramName));
        source = testsupport::makeClip({.name = "scripted-source.avi", .seconds = 1, .extraArgs = "-c:v mpeg4"});
    }

    int addScripted(const std::string& behaviour)
    {
        engine::TOutputOptions options;
        options.VideoCodec = behaviour;
        return addJob(source, "out" + std::to_string(converter.TaskCount()) + ".avi", options);
    }

    bool hasProgress(int task) const { return progressCount(task) > 0; }

    testsupport::TempDir workerFolder;
    std::string source;
};

TEST_F(ScriptedWorkerTest, ProgressCarriesTheWorkersFiguresAndTaskIndex)
{
    addScripted("steps:3");
    ASSERT_TRUE(converter.Start(1));
    pumpUntilBatchEnd();
    // Three lines; figures the owner had not taken yet give way to newer ones.
    ASSERT_GE(progressCount(0), 1);
    ASSERT_LE(progressCount(0), 3);
    const engine::TProgressInfo& last = std::find_if(events.rbegin(), events.rend(), [](const Event& e) {
                                            return e.kind == Event::Progress;
                                        })->progress;
    EXPECT_EQ(last.TaskIndex, 0);
    EXPECT_EQ(last.FrameNumber, 3);
    EXPECT_EQ(last.FPS, 10);
    EXPECT_EQ(last.CurrentSize, 3000);
    EXPECT_EQ(last.CurrentDuration, 300000);
    EXPECT_EQ(last.TotalDuration, 300000);
    ASSERT_FALSE(logLines.empty());
    EXPECT_NE(logLines[0].find(".5: scripted worker steps:3"), std::string::npos) << logLines[0];
    EXPECT_EQ(logLines[0][0], '#');
}

TEST_F(ScriptedWorkerTest, AWorkerThatDiesEndsOnlyItsOwnTaskWithAnError)
{
    addScripted("crash");
    addScripted("fail");
    addScripted("steps:2");
    ASSERT_TRUE(converter.Start(1));
    pumpUntilBatchEnd();

    ASSERT_NE(endOf(0), nullptr);
    EXPECT_TRUE(endOf(0)->Exception);
    EXPECT_FALSE(endOf(0)->Finished);
    EXPECT_NE(endOf(0)->ExceptionMsg.find(source), std::string::npos) << endOf(0)->ExceptionMsg;
    EXPECT_NE(endOf(0)->ExceptionMsg.find("signal 11"), std::string::npos) << endOf(0)->ExceptionMsg;
    EXPECT_NE(endOf(0)->ExceptionMsg.find("about to crash"), std::string::npos) << endOf(0)->ExceptionMsg;

    ASSERT_NE(endOf(1), nullptr);
    EXPECT_TRUE(endOf(1)->Exception);
    EXPECT_EQ(endOf(1)->ExceptionMsg, "Cannot decode 'x.avi' at 00:00:01: Invalid data");

    ASSERT_NE(endOf(2), nullptr);
    EXPECT_TRUE(endOf(2)->Finished);
    EXPECT_EQ(ends().back().kind, Event::BatchEnd);
}

TEST_F(ScriptedWorkerTest, WhileAStopIsUnderWayPauseIsIgnoredAndStartOrClearRefused)
{
    addScripted("deaf");
    addScripted("steps:5");
    ASSERT_TRUE(converter.Start(1));
    pumpUntil([&] { return hasProgress(0); }, "progress of task 0");
    long pid = converter.WorkerProcessId(0);
    converter.Stop(false);
    EXPECT_TRUE(converter.Stopping());

    converter.Pause();
    EXPECT_FALSE(converter.Paused());
    EXPECT_NE(processState(pid), 'T');
    EXPECT_FALSE(converter.Start(1));
    EXPECT_NE(converter.LastErrMsg().find("still stopping"), std::string::npos) << converter.LastErrMsg();
    EXPECT_FALSE(converter.ClearTasks());
    EXPECT_NE(converter.LastErrMsg().find("while a batch"), std::string::npos) << converter.LastErrMsg();

    // The deaf worker is killed after the grace period; its task counts as
    // stopped, not failed.
    pumpUntilBatchEnd();
    ASSERT_NE(endOf(0), nullptr);
    EXPECT_FALSE(endOf(0)->Finished);
    EXPECT_FALSE(endOf(0)->Exception) << endOf(0)->ExceptionMsg;
    EXPECT_EQ(progressCount(1), 0);
    EXPECT_TRUE(converter.ClearTasks());
}

// A task whose worker starts while the batch is paused, because another
// task ended, waits for Resume like the others.
TEST_F(ScriptedWorkerTest, ATaskThatStartsWhileTheBatchIsPausedStartsPaused)
{
    addScripted("steps:1000");
    addScripted("steps:3");
    ASSERT_TRUE(converter.Start(1));
    pumpUntil([&] { return hasProgress(0); }, "progress of task 0");
    converter.Pause();
    ::kill(static_cast<pid_t>(converter.WorkerProcessId(0)), SIGKILL);
    pumpUntil([&] { return converter.WorkerProcessId(1) != 0; }, "a worker for task 1");
    const long pid = converter.WorkerProcessId(1);
    pumpUntil([&] { return processState(pid) == 'T'; }, "task 1's worker, started while paused, to be stopped");
    EXPECT_EQ(progressCount(1), 0);

    converter.Resume();
    pumpUntilBatchEnd();
    ASSERT_NE(endOf(1), nullptr);
    EXPECT_TRUE(endOf(1)->Finished) << endOf(1)->ExceptionMsg;
}

// A lane sends a worker its task without the converter's lock: while a
// worker is slow to take its task, the owner's queries still answer.
TEST_F(ScriptedWorkerTest, AWorkerSlowToTakeItsTaskHoldsUpNoQuery)
{
    const std::string release = dir.file("release");
    engine::TOutputOptions options;
    options.VideoCodec = "hold:" + release;
    // More than a socket holds: sending the task waits for the worker.
    options.VideoFilters = std::string(8 << 20, 'x');
    addJob(source, "held.avi", options);
    ASSERT_TRUE(converter.Start(1)) << converter.LastErrMsg();

    auto answers = std::async(std::launch::async, [&] {
        while (converter.WorkerProcessId(0) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return converter.Running() && !converter.Paused() && !converter.Stopping();
    });
    const bool answered = answers.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    std::ofstream(release).flush();
    ASSERT_TRUE(answered) << "the converter's queries did not answer within 60 s while a worker took its task";
    EXPECT_TRUE(answers.get());
    pumpUntilBatchEnd();
    ASSERT_NE(endOf(0), nullptr);
    EXPECT_TRUE(endOf(0)->Exception);
}

TEST_F(ScriptedWorkerTest, WhileABatchRunsTheTaskListIsRefusedAnyChange)
{
    addScripted("steps:1000");
    addScripted("steps:2");
    ASSERT_TRUE(converter.Start(1));
    pumpUntil([&] { return hasProgress(0); }, "progress of task 0");
    ASSERT_TRUE(converter.Running());
    ASSERT_FALSE(converter.Stopping());

    engine::TOutputOptions failing;
    failing.VideoCodec = "fail";
    struct Case {
        const char* operation;
        std::function<bool()> attempt;
    } cases[] = {
        {"AddTask", [&] { return converter.AddTask(source, {}) >= 0; }},
        {"SetOutputFile", [&] { return converter.SetOutputFile(1, dir.file("other.avi"), failing); }},
        {"RemoveTask", [&] { return converter.RemoveTask(1); }},
        {"ClearTasks", [&] { return converter.ClearTasks(); }},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.attempt()) << c.operation;
        EXPECT_NE(converter.LastErrMsg().find("while a batch"), std::string::npos)
            << c.operation << ": " << converter.LastErrMsg();
        EXPECT_EQ(converter.TaskCount(), 2) << c.operation;
    }

    converter.Stop(false);
    pumpUntilBatchEnd();
    EXPECT_EQ(ends().size(), 3u);
    // The refused output change left task 1 as it was: run alone, it
    // finishes instead of failing.
    ASSERT_TRUE(converter.RemoveTask(0)) << converter.LastErrMsg();
    events.clear();
    ASSERT_TRUE(converter.Start(1)) << converter.LastErrMsg();
    pumpUntilBatchEnd();
    ASSERT_NE(endOf(0), nullptr);
    EXPECT_TRUE(endOf(0)->Finished) << endOf(0)->ExceptionMsg;
}

TEST_F(ScriptedWorkerTest, ThreadPriorityBecomesTheWorkersScheduling)
{
    // The levels are relative to the niceness the tests run at (a run under
    // `nice` starts every worker that much lower).
    errno = 0;
    const int own = getpriority(PRIO_PROCESS, 0);
    ASSERT_EQ(errno, 0);
    struct Case {
        engine::TThreadPriority priority;
        int policy;
        int nice;
    } cases[] = {
        {engine::TThreadPriority::tpIdle, SCHED_IDLE, own},
        {engine::TThreadPriority::tpLowest, SCHED_OTHER, 19},
        {engine::TThreadPriority::tpLower, SCHED_OTHER, std::min(own + 10, 19)},
        {engine::TThreadPriority::tpNormal, SCHED_OTHER, own},
    };
    addScripted("steps:1000");
    for (const Case& c : cases) {
        events.clear();
        converter.SetThreadPriority(c.priority);
        ASSERT_TRUE(converter.Start(1)) << converter.LastErrMsg();
        pumpUntil([&] { return hasProgress(0); }, "progress of task 0");
        long pid = converter.WorkerProcessId(0);
        EXPECT_EQ(sched_getscheduler(static_cast<pid_t>(pid)), c.policy) << int(c.priority);
        errno = 0;
        EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(pid)), c.nice) << int(c.priority);
        converter.Stop(true);
    }
}

// Every handler of the converter may stop the batch and wait for it: the
// lanes never wait for the owner, so the stop does not wait on a lane that
// waits on the stop.
TEST_F(ScriptedWorkerTest, AStopInsideAnyHandlerReturnsAndEndsTheBatch)
{
    enum class Inside { Progress, Log, TaskEnd };
    for (Inside inside : {Inside::Progress, Inside::Log, Inside::TaskEnd}) {
        SCOPED_TRACE(static_cast<int>(inside));
        ASSERT_TRUE(converter.ClearTasks()) << converter.LastErrMsg();
        events.clear();
        addScripted(inside == Inside::TaskEnd ? "fail" : "steps:50");
        addScripted("steps:50");
        addScripted("steps:50");

        bool stopReturned = false;
        bool stopAsked = false;
        auto stopOnce = [&] {
            if (stopAsked)
                return;
            stopAsked = true;
            converter.Stop(true);
            stopReturned = true;
        };
        auto recordEnd = converter.OnTerminate;
        auto recordProgress = converter.OnProgress;
        auto recordLog = logger.OnLog;
        converter.OnProgress = [&](const engine::TProgressInfo& info) {
            recordProgress(info);
            if (inside == Inside::Progress)
                stopOnce();
        };
        logger.OnLog = [&](uint64_t thread, int level, const std::string& message) {
            recordLog(thread, level, message);
            if (inside == Inside::Log)
                stopOnce();
        };
        converter.OnTerminate = [&](const engine::TTerminateInfo& info) {
            recordEnd(info);
            if (inside == Inside::TaskEnd && info.TaskIndex == 0)
                stopOnce();
        };

        // A stop that never returned would hang here; the watchdog ends the
        // test run with the reason instead.
        testsupport::Watchdog watchdog(std::chrono::seconds(60), "a Stop(true) inside a converter handler did not return");
        ASSERT_TRUE(converter.Start(1)) << converter.LastErrMsg();
        pumpUntilBatchEnd();
        EXPECT_TRUE(stopReturned);
        EXPECT_FALSE(converter.Running());
        ASSERT_EQ(ends().size(), 4u);
        EXPECT_FALSE(endOf(2)->Finished);  // never started
        EXPECT_EQ(ends().back().kind, Event::BatchEnd);

        converter.OnTerminate = recordEnd;
        converter.OnProgress = recordProgress;
        logger.OnLog = recordLog;
    }
}

}  // namespace
