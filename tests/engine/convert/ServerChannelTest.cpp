// The messages between the converter and its worker server, and the
// descriptors that travel with them.

#include "engine/convert/ServerChannel.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

namespace {

namespace channel = engine::serverchannel;
using Kind = channel::Message::Kind;

// Every builder's text must parse back to the same kind and fields, for the four priorities from
// tpIdle up to tpNormal; the malformed texts (numbers such as 4, -1 or 1x, pids of 0 or below,
// missing fields, unknown words) must each give no message.
TEST(ServerChannel, MessagesRoundTripAndNonsenseIsNoMessage)
{
    for (auto priority : {engine::TThreadPriority::tpIdle, engine::TThreadPriority::tpLowest,
                          engine::TThreadPriority::tpLower, engine::TThreadPriority::tpNormal}) {
        auto request = channel::parse(channel::workerRequest(priority));
        ASSERT_TRUE(request && request->kind == Kind::Worker);
        EXPECT_EQ(request->priority, priority);
    }
    auto pid = channel::parse(channel::pidReply(4242));
    ASSERT_TRUE(pid && pid->kind == Kind::Pid);
    EXPECT_EQ(pid->pid, 4242);
    auto error = channel::parse(channel::errorReply(11, "Resource temporarily unavailable"));
    ASSERT_TRUE(error && error->kind == Kind::Error);
    EXPECT_EQ(error->systemError, 11);
    EXPECT_EQ(error->reason, "Resource temporarily unavailable");
    auto ready = channel::parse(channel::ready);
    ASSERT_TRUE(ready && ready->kind == Kind::Ready);

    for (const char* nonsense : {"", "ready now", "worker", "worker 4", "worker -1", "worker 1x", "pid 0", "pid -3", "pid",
                                 "error", "error x reason", "hello"})
        EXPECT_FALSE(channel::parse(nonsense)) << "'" << nonsense << "'";
}

TEST(ServerChannel, DescriptorsTravelWithTheMessageAndTheEndIsNoMessage)
{
    int sockets[2];
    // SOCK_SEQPACKET keeps each send a single packet together with its descriptors.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sockets), 0);
    engine::UniqueFd sender(sockets[0]);
    engine::UniqueFd receiver(sockets[1]);
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    engine::UniqueFd pipeRead(pipeEnds[0]);
    engine::UniqueFd pipeWrite(pipeEnds[1]);

    // The same write end goes out three times and the local copy is closed before receiving, so a
    // byte reaching pipeRead through a received descriptor proves that descriptor arrived as a
    // working copy.
    const int fds[] = {pipeWrite.get(), pipeWrite.get(), pipeWrite.get()};
    ASSERT_TRUE(channel::send(sender.get(), "worker 3", fds));
    pipeWrite.reset();
    int systemError = -1;
    auto packet = channel::receive(receiver.get(), systemError);
    ASSERT_TRUE(packet);
    EXPECT_EQ(packet->text, "worker 3");
    ASSERT_EQ(packet->fds.size(), 3u);
    // What goes into a received descriptor comes out of the pipe.
    ASSERT_EQ(::write(packet->fds[1].get(), "x", 1), 1);
    char got = 0;
    EXPECT_EQ(::read(pipeRead.get(), &got, 1), 1);
    EXPECT_EQ(got, 'x');

    // Closing the sender ends the channel: receive gives no packet, and systemError 0 marks this
    // as the end rather than an error.
    sender.reset();
    EXPECT_FALSE(channel::receive(receiver.get(), systemError));
    EXPECT_EQ(systemError, 0) << "the end of the channel is no error";
}

}  // namespace
