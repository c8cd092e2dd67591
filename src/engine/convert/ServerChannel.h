#pragma once
// The channel between the converter and its worker server (see
// WorkerServer.h): a Unix socket of packets, so every message arrives whole,
// with the descriptors sent along with it. The messages are short texts:
//
// Server -> converter, once, when it starts:
//     ready                     it makes workers from now on
//     error ERRNO REASON        it cannot (the media libraries cannot be used)
// Converter -> server, with three descriptors: the new worker's standard
// input, output and error:
//     worker PRIORITY           0 idle, 1 lowest, 2 lower, 3 normal
// Server -> converter, the answer:
//     pid PID                   the worker runs, a child of the converter,
//                               in its own process group at PRIORITY
//     error ERRNO REASON        no worker; ERRNO tells why (EAGAIN, ENOMEM, ...)
// The end of the channel ends the server.
// POSIX only.

#include "engine/TaskRecords.h"
#include "engine/convert/UniqueFd.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace engine::serverchannel {

// Sends one message with `fds` along. False, with errno set, when it could
// not be sent (the other end is gone: EPIPE or ECONNRESET).
bool send(int socket, std::string_view text, std::span<const int> fds = {});

struct Packet {
    std::string text;
    std::vector<UniqueFd> fds;  // received along with it, close-on-exec
};
// Waits for the next message. nullopt at the end of the channel
// (`systemError` 0) or on an error (`systemError` the errno value).
std::optional<Packet> receive(int socket, int& systemError);

constexpr std::string_view ready = "ready";
std::string workerRequest(TThreadPriority priority);
std::string pidReply(pid_t pid);
std::string errorReply(int systemError, std::string_view reason);

struct Message {
    enum class Kind { Ready, Worker, Pid, Error } kind = Kind::Error;
    TThreadPriority priority = TThreadPriority::tpNormal;  // Worker
    pid_t pid = -1;                                        // Pid
    int systemError = 0;                                   // Error
    std::string reason;                                    // Error
};
// nullopt for a text that is none of the messages above.
std::optional<Message> parse(std::string_view text);

}  // namespace engine::serverchannel
