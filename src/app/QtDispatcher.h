#pragma once
// The engine's Dispatcher for the GUI: the owner is the thread that created
// it (the UI thread).
//
// Work handed over from other threads waits in a queue of this object's own
// and runs on the UI thread one item at a time, in the order handed over:
// post() queues and asks the event loop to run the queue; runSync() queues
// and waits (a direct call on the UI thread itself); waitPumping() runs the
// queue itself while it waits and keeps the event loop turning. Because the
// queue is ours, an item that waits with waitPumping() (a handler that
// stops the converter) sees the items behind it run in order; the event
// loop alone would hold them back until the item returned.
//
// Destroy it only after every engine thread that may call it has ended: a
// thread blocked in runSync() waits for this object's thread.

#include "engine/Dispatcher.h"

#include <QObject>

#include <deque>
#include <functional>
#include <mutex>

namespace app {

class QtDispatcher final : public QObject, public engine::Dispatcher {
    Q_OBJECT
public:
    explicit QtDispatcher(QObject* parent = nullptr);

    void post(std::function<void()> fn) override;
    void waitPumping(const std::function<bool()>& done) override;

protected:
    bool onOwnerThread() const override;

private:
    // UI thread: runs the items queued when it was called; those handed
    // over meanwhile get another turn of the event loop.
    void runQueued();
    // UI thread: runs the oldest item. False when there was none.
    bool runOne();
    void askForTurnLocked();

    std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
    bool turnAsked_ = false;  // a call of runQueued() is on its way
};

}  // namespace app
