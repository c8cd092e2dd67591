// A worker whose task cannot end by itself (its source is a pipe that never
// delivers, so the demuxer waits in a read for good) still ends within
// seconds of a SIGTERM and of its parent's death, and removes the task's
// temporary file and placeholder: no worker outlives its converter to go
// on writing.

#include "engine/convert/WorkerProtocol.h"
#include "engine/convert/OutputClaim.h"
#include "support/BuiltPrograms.h"
#include "support/ProcessInfo.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace protocol = engine::protocol;

template <class Predicate>
bool waitUntil(Predicate done, std::chrono::seconds deadline)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// The worker program runs as `pid` and has `path` open (not the test's copy
// of itself before the program starts, which holds the test's files).
bool hasOpen(long pid, const std::string& path)
{
    std::error_code error;
    const std::string proc = "/proc/" + std::to_string(pid);
    if (fs::read_symlink(proc + "/exe", error).filename() != "quorvinxvid-worker")
        return false;
    for (const auto& entry : fs::directory_iterator(proc + "/fd", error))
        if (fs::read_symlink(entry.path(), error) == path)
            return true;
    return false;
}

bool ended(long pid)
{
    const char state = testsupport::processState(pid);
    return state == 0 || state == 'Z';
}

// A stand-in for the converter: a process that starts the worker program as
// its child, with the given pipes as its standard input and output, and
// then waits to be killed.
struct Parent {
    pid_t pid = -1;
    pid_t worker = -1;

    Parent(int input, int output)
    {
        int told[2];
        if (::pipe2(told, O_CLOEXEC) != 0)
            return;
        const std::string program = testsupport::builtProgram("quorvinxvid-worker");
        pid = ::fork();
        if (pid == 0) {
            const pid_t child = ::fork();
            if (child == 0) {
                ::dup2(input, STDIN_FILENO);
                ::dup2(output, STDOUT_FILENO);
                ::execl(program.c_str(), "quorvinxvid-worker", "--worker", static_cast<char*>(nullptr));
                ::_exit(127);
            }
            (void)!::write(told[1], &child, sizeof child);
            for (;;)
                ::pause();
        }
        ::close(told[1]);
        if (::read(told[0], &worker, sizeof worker) != sizeof worker)
            worker = -1;
        ::close(told[0]);
    }
    ~Parent()
    {
        if (worker > 0 && !ended(worker))
            ::kill(worker, SIGKILL);  // the test failed; leave nothing running
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

struct Ending {
    const char* name;
    bool parentDies;  // else the worker gets SIGTERM
};

void PrintTo(const Ending& ending, std::ostream* out)
{
    *out << ending.name;
}

class WorkerEnd : public testing::TestWithParam<Ending> {};

TEST_P(WorkerEnd, ComesWithinSecondsAndRemovesTheTasksFilesWhateverThePipelineDoes)
{
    testsupport::TempDir dir;
    const std::string source = dir.file("source.mkv");
    ASSERT_EQ(::mkfifo(source.c_str(), 0600), 0);
    // Held open for writing and never written: the worker's reads wait.
    const int feed = ::open(source.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(feed, 0);

    engine::Result<engine::OutputClaim> claim = engine::OutputClaim::make(dir.file("out.avi"), false, {});
    ASSERT_TRUE(claim) << claim.error();
    const engine::OutputTarget target = claim->target();
    protocol::TaskRequest request;
    request.input.FileName = source;
    request.output.FileName = target.path;
    request.target = target;

    int toWorker[2];
    int fromWorker[2];
    ASSERT_EQ(::pipe2(toWorker, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(fromWorker, O_CLOEXEC), 0);
    {
        Parent parent(toWorker[0], fromWorker[1]);
        ASSERT_GT(parent.worker, 0);
        const std::string block = protocol::taskBlock(request);
        ASSERT_EQ(::write(toWorker[1], block.data(), block.size()), ssize_t(block.size()));
        // The converter's end of the channel stays open: only the fault may end the worker.
        ASSERT_TRUE(waitUntil([&] { return hasOpen(parent.worker, source); }, std::chrono::seconds(60)))
            << "the worker did not open its source";

        if (GetParam().parentDies) {
            ::kill(parent.pid, SIGKILL);
            ::waitpid(parent.pid, nullptr, 0);
            parent.pid = -1;
        } else {
            ::kill(parent.worker, SIGTERM);
        }
        EXPECT_TRUE(waitUntil([&] { return ended(parent.worker); }, std::chrono::seconds(20)))
            << "the worker still runs 20 s after the fault";
        EXPECT_FALSE(fs::exists(target.temporary)) << "temporary file left";
        EXPECT_FALSE(fs::exists(target.path)) << "placeholder left";
    }
    for (int fd : {toWorker[0], toWorker[1], fromWorker[0], fromWorker[1], feed})
        ::close(fd);
}

const Ending endings[] = {
    {"Terminated", false},
    {"ParentKilledOutright", true},
};

INSTANTIATE_TEST_SUITE_P(Faults, WorkerEnd, testing::ValuesIn(endings),
                         [](const testing::TestParamInfo<Ending>& tested) { return std::string(tested.param.name); });

}  // namespace
