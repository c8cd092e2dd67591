#pragma once
// Ends the test program with a reason when a call that must return does
// not: for waits that cannot be polled, such as a call that would hang for
// good if the code under test deadlocks.
//
//   {
//       testsupport::Watchdog watchdog(std::chrono::seconds(60), "Stop(true) inside a handler did not return");
//       converter.Stop(true);
//   }

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

class Watchdog {
public:
    Watchdog(std::chrono::seconds limit, std::string reason)
        : reason_(std::move(reason)), thread_([this, limit] { watch(limit); })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    void watch(std::chrono::seconds limit)
    {
        std::unique_lock lock(mutex_);
        if (!wake_.wait_for(lock, limit, [this] { return done_; })) {
            std::fprintf(stderr, "Deadline of %lld s passed: %s\n", static_cast<long long>(limit.count()), reason_.c_str());
            std::abort();
        }
    }

    std::string reason_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread thread_;  // last: starts once the rest is ready
};

}  // namespace testsupport
