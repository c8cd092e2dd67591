// The messages between the converter and its worker server: a packet of
// text with up to three descriptors along, sent over the server's Unix
// socket and read by the other side. Input: the first byte says how many
// descriptors go along (its value modulo 4), the rest is the text.
//
// Beyond not crashing: what is sent arrives whole, with as many
// descriptors; a text that reads as a message, written again by its
// writer, reads back as the same message.

#include "FuzzInput.h"

#include "engine/convert/ServerChannel.h"

#include <array>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace channel = engine::serverchannel;

namespace {

// One socket pair for the whole run, as the converter and its server hold one.
struct Sockets {
    int ends[2] = {-1, -1};
    int spare = -1;  // the descriptor sent along, as often as asked
    Sockets()
    {
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0 ||
            (spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) < 0)
            fuzz::fail(__FILE__, __LINE__, "no socket pair for the channel");
    }
};

void checkDelivery(std::string_view text, size_t fdCount)
{
    static const Sockets sockets;
    const std::array<int, 3> fds = {sockets.spare, sockets.spare, sockets.spare};
    const bool sent = channel::send(sockets.ends[0], text, std::span<const int>(fds.data(), fdCount));
    if (!sent)
        return;  // longer than a message may be
    int systemError = -1;
    std::optional<channel::Packet> packet = channel::receive(sockets.ends[1], systemError);
    if (text.empty() && fdCount == 0) {
        // An empty packet reads as the end of the channel.
        FUZZ_CHECK(!packet && systemError == 0);
        return;
    }
    FUZZ_CHECK(packet);
    FUZZ_CHECK(packet->text == text);
    FUZZ_CHECK(packet->fds.size() == fdCount);
    for (const auto& fd : packet->fds)
        FUZZ_CHECK(::fcntl(fd.get(), F_GETFD) == FD_CLOEXEC);
}

bool sameMessage(const channel::Message& a, const channel::Message& b)
{
    return a.kind == b.kind && a.priority == b.priority && a.pid == b.pid && a.systemError == b.systemError &&
           a.reason == b.reason;
}

void checkMessage(std::string_view text)
{
    const std::optional<channel::Message> message = channel::parse(text);
    if (!message)
        return;
    std::string again;
    switch (message->kind) {
    case channel::Message::Kind::Ready: again = std::string(channel::ready); break;
    case channel::Message::Kind::Worker: again = channel::workerRequest(message->priority); break;
    case channel::Message::Kind::Pid:
        FUZZ_CHECK(message->pid > 0);
        again = channel::pidReply(message->pid);
        break;
    case channel::Message::Kind::Error: again = channel::errorReply(message->systemError, message->reason); break;
    }
    const std::optional<channel::Message> reread = channel::parse(again);
    FUZZ_CHECK(reread && sameMessage(*reread, *message));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view text = fuzz::textOf(data + 1, size - 1);
    checkMessage(text);
    checkDelivery(text, data[0] % 4);
    return 0;
}
