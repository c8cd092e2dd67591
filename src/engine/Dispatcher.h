#pragma once
// How the engine's threads reach the thread that owns the engine (the user
// interface thread in the GUI, the main thread in the command-line tool).
//
// The engine never calls a handler from a worker thread directly. The
// converter and the logger post() every notification: queued, run by the
// owner in the order posted, the engine not waiting, so that a handler may
// stop the engine without waiting on a thread that waits on it. runSync()
// is for work the calling thread needs done before it goes on (the
// player's). A blocking call on the owner's thread (Stop with waiting) uses
// waitPumping() so that queued work keeps running while it waits.

#include <condition_variable>
#include <functional>
#include <mutex>

namespace engine {

class Dispatcher {
public:
    virtual ~Dispatcher() = default;

    // Any thread. Runs fn on the owner's thread and returns after it ran.
    // Called on the owner's thread itself, runs fn at once.
    void runSync(const std::function<void()>& fn)
    {
        if (onOwnerThread()) {
            fn();
            return;
        }
        std::mutex doneMutex;
        std::condition_variable doneWake;
        bool done = false;
        post([&] {
            fn();
            std::lock_guard lock(doneMutex);
            done = true;
            doneWake.notify_one();
        });
        std::unique_lock lock(doneMutex);
        doneWake.wait(lock, [&] { return done; });
    }

    // Any thread. Queues fn for the owner's thread and returns at once.
    virtual void post(std::function<void()> fn) = 0;

    // Owner's thread only. Runs queued work until done() is true.
    virtual void waitPumping(const std::function<bool()>& done) = 0;

protected:
    // Whether the calling thread is the owner's.
    virtual bool onOwnerThread() const = 0;
};

}  // namespace engine
