// A program the converter starts gets its three standard channels and no
// other descriptor, even one the converter inherited without close-on-exec
// (a shell's or a test runner's).

#include "engine/convert/ProgramStart.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

TEST(ProgramStart, TheProgramGetsItsThreeChannelsAndNoOtherDescriptor)
{
    const int inherited = ::open("/dev/null", O_RDONLY);  // no O_CLOEXEC
    ASSERT_GE(inherited, 3);
    int channel[2];
    ASSERT_EQ(::pipe2(channel, O_CLOEXEC), 0);

    // The shell's own descriptors: exits 0 when it has its output and not
    // the inherited descriptor.
    const std::string check = "[ -e /proc/self/fd/1 ] && [ ! -e /proc/self/fd/" + std::to_string(inherited) + " ]";
    const auto started = engine::startProgram("/bin/sh", {"-c", check}, {-1, channel[1], -1});
    ::close(channel[1]);
    ::close(inherited);
    ASSERT_TRUE(started) << started.failure().reason;
    int status = 0;
    ASSERT_EQ(::waitpid(*started, &status, 0), *started);
    ::close(channel[0]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "descriptor " << inherited << " reached the program";
}
