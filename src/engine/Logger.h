#pragma once
// The engine's log (the role of the logger component): every entry the
// converter's workers write reaches OnLog on the owner's thread, posted
// through the dispatcher in the order written. The writing thread never
// waits for the owner, so OnLog may do anything the owner may, stopping
// the converter included. Entries still queued when the logger is
// destroyed are dropped.

#include "engine/Dispatcher.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Logger {
public:
    explicit Logger(Dispatcher& dispatcher) : dispatcher_(dispatcher), alive_(std::make_shared<bool>(true)) {}
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    // Owner's thread: the handler of one log entry (thread id of the writer,
    // level 0 quiet .. 7 debug, message). Empty: entries are dropped.
    std::function<void(uint64_t threadId, int level, const std::string& message)> OnLog;

    // Entries above this level are dropped; 5 (info) at first.
    void SetLogLevel(int level) { level_ = level; }
    int LogLevel() const { return level_; }

    // Any thread.
    void log(uint64_t threadId, int level, const std::string& message);

private:
    Dispatcher& dispatcher_;
    std::atomic<int> level_{5};
    // Queued entries hold it weakly: they find it gone once the logger is.
    std::shared_ptr<bool> alive_;
};

// The text form of one log entry, as the diagnostic log shows it: "#", the
// writing thread's id in unsigned decimal, ".", the level, ": ", the
// message ("#2140.4: low bit rate").
std::string formatLogLine(uint64_t threadId, int level, const std::string& message);

}  // namespace engine
