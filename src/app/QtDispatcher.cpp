#include "app/QtDispatcher.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

namespace app {

QtDispatcher::QtDispatcher(QObject* parent) : QObject(parent) {}

bool QtDispatcher::onOwnerThread() const
{
    return QThread::currentThread() == thread();
}

void QtDispatcher::post(std::function<void()> fn)
{
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(fn));
    askForTurnLocked();
}

void QtDispatcher::askForTurnLocked()
{
    if (turnAsked_)
        return;
    turnAsked_ = true;
    // Dropped by Qt when this object is gone; the queue goes with it.
    QMetaObject::invokeMethod(
        this, [this] { runQueued(); }, Qt::QueuedConnection);
}

void QtDispatcher::runQueued()
{
    size_t queuedNow = 0;
    {
        std::lock_guard lock(mutex_);
        turnAsked_ = false;
        queuedNow = queue_.size();
    }
    for (size_t i = 0; i < queuedNow && runOne(); ++i) {
    }
    std::lock_guard lock(mutex_);
    if (!queue_.empty())
        askForTurnLocked();
}

bool QtDispatcher::runOne()
{
    std::function<void()> fn;
    {
        std::lock_guard lock(mutex_);
        if (queue_.empty())
            return false;
        fn = std::move(queue_.front());
        queue_.pop_front();
    }
    fn();
    return true;
}

void QtDispatcher::waitPumping(const std::function<bool()>& done)
{
    // The timer wakes the loop now and then, so that a condition that
    // turns true without any event reaching this thread is seen too.
    QTimer wake;
    wake.start(10);
    while (!done()) {
        if (!runOne())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

}  // namespace app
