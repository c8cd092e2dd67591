/*
 * Frames the messages between converter and server as single socket packets, and builds and parses
 * their texts. send packs a text of at most 4096 bytes and up to three descriptors into one
 * sendmsg call. receive unpacks one packet into its text and descriptors, and uses systemError to
 * tell the channel's end, an error and dropped descriptors apart. workerRequest, pidReply and
 * errorReply build the texts that parse turns back into a Message, so both sides must agree on
 * every word.
 */
#include "engine/convert/ServerChannel.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <sys/socket.h>

namespace engine::serverchannel {

namespace {

// send and receive share these limits, and receive sizes its buffers from them, so any packet that
// send accepts fits.
constexpr size_t mostFds = 3;
constexpr size_t mostText = 4096;

// The whole of `text` as a decimal number.
template <typename Number>
bool parseNumber(std::string_view text, Number& value)
{
    // from_chars stops at the first non-digit: "42" parses, "42x" fails the end check, an empty
    // text fails outright and an out-of-range number sets an error, so no trailing words are
    // ignored.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// "WORD REST": the word and what follows its blank.
std::pair<std::string_view, std::string_view> firstWord(std::string_view text)
{
    // Only the first blank splits: "error 11 no room" gives "error" and "11 no room"; with no
    // blank the whole text is the word and the rest is empty.
    size_t blank = text.find(' ');
    if (blank == std::string_view::npos)
        return {text, {}};
    return {text.substr(0, blank), text.substr(blank + 1)};
}

}  // namespace

bool send(int socket, std::string_view text, std::span<const int> fds)
{
    if (fds.size() > mostFds || text.size() > mostText) {
        errno = EINVAL;
        return false;
    }
    // sendmsg only reads the buffer; the cast is there because iovec holds a non-const pointer.
    iovec data{const_cast<char*>(text.data()), text.size()};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    // The buffer is sized for the most descriptors, but msg_controllen covers only those sent, so
    // the receiver's count from cmsg_len is exact.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * mostFds)] = {};
    if (!fds.empty()) {
        message.msg_control = control;
        message.msg_controllen = CMSG_SPACE(sizeof(int) * fds.size());
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int) * fds.size());
        std::memcpy(CMSG_DATA(header), fds.data(), sizeof(int) * fds.size());
    }
    for (;;) {
        // MSG_NOSIGNAL turns a vanished peer into an EPIPE return rather than a SIGPIPE; on EINTR
        // nothing was sent, so the whole message is tried again.
        ssize_t sent = ::sendmsg(socket, &message, MSG_NOSIGNAL);
        if (sent >= 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

std::optional<Packet> receive(int socket, int& systemError)
{
    char text[mostText];
    iovec data{text, sizeof text};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * mostFds)] = {};
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t received;
    // MSG_CMSG_CLOEXEC marks received descriptors close-on-exec as they arrive, so a program
    // started meanwhile does not inherit them.
    while ((received = ::recvmsg(socket, &message, MSG_CMSG_CLOEXEC)) < 0 && errno == EINTR) {
    }
    if (received < 0) {
        systemError = errno;
        return std::nullopt;
    }
    Packet packet;
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS)
            continue;
        // The payload length divided by the size of an int: a header carrying three descriptors
        // gives three.
        const size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (size_t i = 0; i < count; ++i) {
            int fd;
            std::memcpy(&fd, CMSG_DATA(header) + i * sizeof(int), sizeof fd);
            packet.fds.emplace_back(fd);
        }
    }
    // A zero-length read with no descriptors is how the peer's closing shows.
    if (received == 0 && packet.fds.empty()) {
        systemError = 0;  // the end of the channel
        return std::nullopt;
    }
    // Descriptors this process had no room for were dropped by the kernel.
    if (message.msg_flags & MSG_CTRUNC) {
        // The whole packet is discarded, together with any descriptors that did arrive in it, and
        // the shortage is reported as EMFILE.
        systemError = EMFILE;
        return std::nullopt;
    }
    packet.text.assign(text, static_cast<size_t>(received));
    return packet;
}

std::string workerRequest(TThreadPriority priority)
{
    return "worker " + std::to_string(static_cast<int>(priority));
}

std::string pidReply(pid_t pid)
{
    return "pid " + std::to_string(pid);
}

std::string errorReply(int systemError, std::string_view reason)
{
    return "error " + std::to_string(systemError) + " " + std::string(reason);
}

std::optional<Message> parse(std::string_view text)
{
    auto [word, rest] = firstWord(text);
    Message message;
    if (word == ready && rest.empty()) {
        message.kind = Message::Kind::Ready;
        return message;
    }
    if (word == "worker") {
        // Only tpIdle through tpNormal pass, matching the 0 to 3 of the worker message.
        int priority = -1;
        if (!parseNumber(rest, priority) || priority < static_cast<int>(TThreadPriority::tpIdle) ||
            priority > static_cast<int>(TThreadPriority::tpNormal))
            return std::nullopt;
        message.kind = Message::Kind::Worker;
        message.priority = static_cast<TThreadPriority>(priority);
        return message;
    }
    if (word == "pid") {
        if (!parseNumber(rest, message.pid) || message.pid <= 0)
            return std::nullopt;
        message.kind = Message::Kind::Pid;
        return message;
    }
    if (word == "error") {
        auto [number, reason] = firstWord(rest);
        // Only the number is checked; the reason may be empty, as in "error 11".
        if (!parseNumber(number, message.systemError))
            return std::nullopt;
        message.kind = Message::Kind::Error;
        message.reason = std::string(reason);
        return message;
    }
    return std::nullopt;
}

}  // namespace engine::serverchannel
