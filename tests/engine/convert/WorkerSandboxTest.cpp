// A task's worker is confined to its source and its output folder before it
// reads a byte of media. What a taken-over decoder would try next (the test
// build's worker tries it on request: worker/SandboxTrials.h) is refused,
// the task fails naming it, and its files are removed as after any failure.
// The probe is confined alike.

#include "ConverterFixture.h"

#include "support/BuiltPrograms.h"
#include "support/MediaFixture.h"
#include "support/ProcessInfo.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Sets QVX_TEST_FORBIDDEN for the worker programs started while it lives.
class ForbiddenAttempt {
public:
    explicit ForbiddenAttempt(const std::string& attempt) { ::setenv("QVX_TEST_FORBIDDEN", attempt.c_str(), 1); }
    ~ForbiddenAttempt() { ::unsetenv("QVX_TEST_FORBIDDEN"); }
    ForbiddenAttempt(const ForbiddenAttempt&) = delete;
    ForbiddenAttempt& operator=(const ForbiddenAttempt&) = delete;
};

// A TCP socket listening on the loopback, for an attempt to connect to.
class Listener {
public:
    Listener() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) == 0 && ::listen(fd_, 4) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~Listener() { ::close(fd_); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    int port() const { return port_; }

private:
    int fd_;
    int port_ = 0;
};

struct Trial {
    const char* name;
    const char* refused;  // what the failure names
};

class ConfinedTask : public convertertest::ConverterTest, public testing::WithParamInterface<Trial> {
protected:
    // The attempt of the parameter, aimed at the test's own folders.
    std::string attempt()
    {
        const std::string name = GetParam().name;
        if (name == "write")
            return "write:" + outside.file("planted");
        if (name == "read") {
            std::ofstream(outside.file("secret")) << "not the task's\n";
            return "read:" + outside.file("secret");
        }
        if (name == "connect")
            return "connect:" + std::to_string(listener.port());
        if (name == "exec")
            return "exec:/bin/true";
        return name;
    }

    testsupport::TempDir outside;
    Listener listener;
};

TEST_P(ConfinedTask, IsRefusedAndTheTaskFailsNamingIt)
{
    ForbiddenAttempt forbidden(attempt());
    ASSERT_TRUE(converter.LoadAVLib("")) << converter.LastErrMsg();
    addJob(convertertest::eightSecondClip(), "out.avi", convertertest::mpeg4Mp3Avi());
    ASSERT_TRUE(converter.Start(1)) << converter.LastErrMsg();
    pumpUntilBatchEnd();

    const engine::TTerminateInfo* end = endOf(0);
    ASSERT_NE(end, nullptr);
    EXPECT_TRUE(end->Exception);
    EXPECT_EQ(end->Failure.kind, engine::FailureKind::CallRefused) << end->ExceptionMsg;
    EXPECT_NE(end->Failure.detail.find(GetParam().refused), std::string::npos) << end->Failure.detail;
    EXPECT_NE(end->ExceptionMsg.find(GetParam().refused), std::string::npos) << end->ExceptionMsg;
    EXPECT_EQ(end->Failure.file, convertertest::eightSecondClip());
    // Nothing was planted, and the task's placeholder and temporary file
    // are gone.
    EXPECT_FALSE(fs::exists(outside.file("planted")));
    EXPECT_TRUE(dir.entries().empty()) << dir.entries().front();
}

INSTANTIATE_TEST_SUITE_P(Attempts, ConfinedTask,
                         testing::Values(Trial{"write", "for writing"}, Trial{"read", "for reading"},
                                         Trial{"connect", "socket"}, Trial{"exec", "execve"}, Trial{"ptrace", "ptrace"}),
                         [](const testing::TestParamInfo<Trial>& trial) { return std::string(trial.param.name); });

using ConfinedWorker = convertertest::ConverterTest;

// The worker that holds a running task's temporary output is confined;
// stopped, its task still leaves nothing behind.
TEST_F(ConfinedWorker, HoldsTheOutputConfinedAndAStopStillCleansUp)
{
    ASSERT_TRUE(converter.LoadAVLib("")) << converter.LastErrMsg();
    converter.SetProgressInterval(100);
    addJob(convertertest::twentySecondClip(), "out.avi", convertertest::mpeg4Mp3Avi());
    ASSERT_TRUE(converter.Start(1)) << converter.LastErrMsg();
    pumpUntil([&] { return progressCount(0) > 0; }, "the task's first progress");

    const long pid = converter.WorkerProcessId(0);
    ASSERT_GT(pid, 0);
    bool holdsTemporary = false;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd"))
        holdsTemporary = holdsTemporary || fs::read_symlink(entry.path()).filename().string().starts_with(".qvx-");
    EXPECT_TRUE(holdsTemporary);
    EXPECT_EQ(testsupport::statusField(std::to_string(pid), "Seccomp"), "2");
    EXPECT_EQ(testsupport::statusField(std::to_string(pid), "NoNewPrivs"), "1");

    converter.Stop(false);
    pumpUntilBatchEnd();
    ASSERT_NE(endOf(0), nullptr);
    EXPECT_FALSE(endOf(0)->Finished);
    EXPECT_TRUE(dir.entries().empty()) << dir.entries().front();
}

// The probe reads its file and nothing else, and names what it was refused.
TEST(ConfinedProbe, IsRefusedWhatATaskIsRefused)
{
    testsupport::TempDir outside;
    std::ofstream(outside.file("secret")) << "not the probe's\n";
    const std::string clip = convertertest::eightSecondClip();
    const std::string probe = testsupport::shellQuote(testsupport::builtProgram("quorvinxvid-worker")) + " --probe " +
                              testsupport::shellQuote(clip) + " 2>&1";
    const struct {
        std::string attempt;
        std::string refused;
    } trials[] = {{"read:" + outside.file("secret"), "for reading"}, {"exec:/bin/true", "execve"}, {"ptrace", "ptrace"}};
    for (const auto& trial : trials) {
        SCOPED_TRACE(trial.attempt);
        std::string said;
        ForbiddenAttempt forbidden(trial.attempt);
        EXPECT_NE(testsupport::runCommand(probe, &said), 0);
        EXPECT_NE(said.find(trial.refused), std::string::npos) << said;
    }
    std::string said;
    EXPECT_EQ(testsupport::runCommand(probe, &said), 0) << said;
    EXPECT_TRUE(said.starts_with("Duration=80")) << said;
}

}  // namespace
