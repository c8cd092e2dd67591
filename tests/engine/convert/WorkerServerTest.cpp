// The worker server: every task's worker a fork of one process of the
// worker program and a child of the converter. A stand-in for the program
// records each start of it, so the tests count program starts instead of
// timing anything.

#include "ConverterFixture.h"

#include "engine/Converter.h"
#include "engine/convert/WorkerPriority.h"
#include "support/Ffprobe.h"
#include "support/MediaFixture.h"
#include "support/ProcessInfo.h"
#include "support/WorkerStarts.h"

#include <csignal>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The nice value a worker at `priority` gets from this process: the
// priority applied to a thread of this process that ends right after.
long niceAt(engine::TThreadPriority priority)
{
    long nice = 0;
    std::thread([&] {
        engine::applyPriority(0, priority);
        nice = ::getpriority(PRIO_PROCESS, 0);
    }).join();
    return nice;
}

class WorkerServerTest : public convertertest::ConverterTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(converter.LoadAVLib(workerFolder.path().string())) << converter.LastErrMsg();
        converter.SetProgressInterval(100);
        shortClip = testsupport::makeClip({.name = "server-short.avi", .seconds = 1, .extraArgs = "-c:v mpeg4 -c:a mp3"});
        longClip = convertertest::eightSecondClip();
    }

    void expectAllFinished()
    {
        for (int task = 0; task < converter.TaskCount(); ++task) {
            ASSERT_NE(endOf(task), nullptr) << task;
            EXPECT_TRUE(endOf(task)->Finished) << task << ": " << endOf(task)->ExceptionMsg;
            EXPECT_TRUE(testsupport::ffprobe(converter.TaskOutputFile(task))) << converter.TaskOutputFile(task);
        }
    }

    testsupport::TempDir workerFolder;
    testsupport::WorkerStarts starts{workerFolder.path().string()};
    std::string shortClip;
    std::string longClip;
    engine::TOutputOptions options = convertertest::mpeg4Mp3Avi();
};

// Every worker seen running, from the moment the converter has its id: a
// child of this process, in a group of its own, every thread of it at the
// batch's priority (nice `expectedNice`). `seen` keeps how many threads
// each worker was seen with at most.
void checkWorkersRunning(const engine::Converter& converter, long expectedNice, std::map<long, size_t>& seen)
{
    for (int task = 0; task < converter.TaskCount(); ++task) {
        const long pid = converter.WorkerProcessId(task);
        const testsupport::ProcessStat process = testsupport::processStat("/proc/" + std::to_string(pid) + "/stat");
        if (pid == 0 || process.parent < 0)
            continue;  // not running, or ended just now
        EXPECT_EQ(process.parent, ::getpid()) << "worker " << pid;
        EXPECT_EQ(process.group, pid) << "worker " << pid;
        // The worker may end at any moment: then its threads are gone.
        size_t threads = 0;
        std::error_code gone;
        for (const auto& thread : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", gone)) {
            const testsupport::ProcessStat stat = testsupport::processStat((thread.path() / "stat").string());
            if (stat.nice >= 0) {
                EXPECT_EQ(stat.nice, expectedNice) << "thread " << thread.path();
                ++threads;
            }
        }
        seen[pid] = std::max(seen[pid], threads);
    }
}

// At the lowest priority the batch is stopped once a worker has been seen
// with the thread that runs its task: on a busy machine workers at nice 19
// may hardly run at all. At normal priority it runs to the end.
TEST_F(WorkerServerTest, EveryTaskIsAForkOfOneServerAndAChildOfTheConverter)
{
    addJob(longClip, "long.avi", options);
    for (int i = 0; i < 5; ++i)
        addJob(shortClip, "short" + std::to_string(i) + ".avi", options);

    converter.SetThreadPriority(engine::TThreadPriority::tpLowest);
    const long lowest = niceAt(engine::TThreadPriority::tpLowest);
    ASSERT_TRUE(converter.Start(2)) << converter.LastErrMsg();
    std::map<long, size_t> seen;
    pumpUntil(
        [&] {
            checkWorkersRunning(converter, lowest, seen);
            return std::any_of(seen.begin(), seen.end(), [](const auto& worker) { return worker.second >= 2; });
        },
        "a worker at the lowest priority running its task");
    converter.Stop(true);

    converter.SetThreadPriority(engine::TThreadPriority::tpNormal);
    const long normal = niceAt(engine::TThreadPriority::tpNormal);
    events.clear();
    seen.clear();
    ASSERT_TRUE(converter.Start(2)) << converter.LastErrMsg();
    pumpUntilBatchEnd([&] { checkWorkersRunning(converter, normal, seen); });
    EXPECT_FALSE(seen.empty()) << "no worker was seen running";
    expectAllFinished();
    EXPECT_EQ(starts.count("--server"), 1);
    EXPECT_EQ(starts.count("--worker"), 0) << "a task started the worker program itself";
}

TEST_F(WorkerServerTest, AServerThatDiesEndsNoTaskAndIsReplacedAtTheNextStart)
{
    addJob(longClip, "long.avi", options);
    addJob(longClip, "long2.avi", options);
    addJob(shortClip, "short.avi", options);
    ASSERT_TRUE(converter.Start(1)) << converter.LastErrMsg();
    pumpUntil([&] { return progressCount(0) > 0; }, "progress of task 0");
    ASSERT_NE(starts.serverPid(), 0);
    ::kill(static_cast<pid_t>(starts.serverPid()), SIGKILL);
    pumpUntilBatchEnd();
    // The running worker, and the next one the server made while it ran,
    // are the converter's children: they finished. The task after them
    // started the worker program for itself.
    expectAllFinished();
    EXPECT_EQ(starts.count("--worker"), 1);

    events.clear();
    ASSERT_TRUE(converter.Start(2)) << converter.LastErrMsg();
    pumpUntilBatchEnd();
    expectAllFinished();
    EXPECT_EQ(starts.count("--server"), 2);
    EXPECT_EQ(starts.count("--worker"), 1);
}

// A server that is there but makes no worker: the task still finishes, by
// a start of the worker program. Stand-ins for the server, written as
// small scripts, say they are ready and then answer each request (one
// packet, which `head -c 1` takes whole, noted as a "request" among the
// starts) as the case says. One lane, so no other worker runs meanwhile.
TEST_F(WorkerServerTest, AWorkerTheServerDoesNotMakeIsStartedAsAProgram)
{
    const std::string noted = "echo \"$$ request\" >> \"$(dirname \"$0\")/worker-starts.txt\"";
    const std::string request = "[ -n \"$(head -c 1)\" ] && " + noted + "; ";
    struct Case {
        const char* name;
        std::string server;
        int requests;  // how many the server got
    } cases[] = {
        // Not for want of resources: the server is let go at once.
        {"refuses every request",
         "printf ready >&0; while [ -n \"$(head -c 1)\" ]; do " + noted +
             "; printf 'error 1 Operation not permitted' >&0; done",
         1},
        // Short of descriptors or processes, the one task waits and is tried
        // again. The server is still there then; it ends at the second request.
        {"short of descriptors once, then gone",
         "printf ready >&0; " + request + "printf 'error 24 Too many open files' >&0; " + request, 2},
        {"short of processes once, then gone",
         "printf ready >&0; " + request + "printf 'error 11 Resource temporarily unavailable' >&0; " + request, 2},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        testsupport::TempDir folder;
        const testsupport::WorkerStarts standIn(folder.path().string(), {.server = c.server});
        ASSERT_TRUE(converter.LoadAVLib(folder.path().string())) << converter.LastErrMsg();
        ASSERT_TRUE(converter.ClearTasks()) << converter.LastErrMsg();
        events.clear();
        addJob(shortClip, "refused" + std::to_string(i) + ".avi", options);
        ASSERT_TRUE(converter.Start(1)) << converter.LastErrMsg();
        pumpUntilBatchEnd();
        expectAllFinished();
        EXPECT_EQ(standIn.count("--server"), 1);
        EXPECT_EQ(standIn.count("request"), c.requests);
        EXPECT_EQ(standIn.count("--worker"), 1);
    }
}

// Worker programs that cannot be a server, written as small scripts.
TEST_F(WorkerServerTest, AProgramThatCannotServeFailsLoadingWithItsReason)
{
    struct Case {
        const char* name;
        const char* script;
        bool loads;
        std::vector<std::string> said;  // in LastErrMsg
    } cases[] = {
        {"libraries missing",
         "echo 'quorvinxvid-worker: error while loading shared libraries: libavcodec.so.59: cannot open shared "
         "object file' >&2; exit 127",
         false,
         {"exited with status 127", "libavcodec.so.59: cannot open"}},
        {"libraries of another version",
         "printf 'error 0 libavcodec 60 is installed, but this program needs version 59' >&0",
         false,
         {"Cannot load the media libraries: libavcodec 60 is installed"}},
        {"another protocol", "echo hello >&0; sleep 1", false, {"does not speak the server protocol", "hello"}},
        // Ending at once without a word: no server, a program start per task.
        {"no server offered", "exit 0", true, {}},
    };
    for (const Case& c : cases) {
        testsupport::TempDir folder;
        const fs::path program = folder.path() / engine::workerProgramName;
        std::ofstream(program) << "#!/bin/sh\n" << c.script << "\n";
        fs::permissions(program, fs::perms::owner_all);
        EXPECT_EQ(converter.LoadAVLib(folder.path().string()), c.loads) << c.name << ": " << converter.LastErrMsg();
        for (const std::string& text : c.said)
            EXPECT_NE(converter.LastErrMsg().find(text), std::string::npos) << c.name << ": " << converter.LastErrMsg();
    }
}

}  // namespace
