/*
 * Tests for `app::QtDispatcher`, which runs functions on the UI thread. From a worker thread,
 * `runSync` blocks until the UI thread has run the function, while `post` only queues it. On the
 * UI thread itself, `runSync` runs the function at once. `waitPumping` processes queued items
 * until its predicate holds, and this also works from inside a posted item. Each test keeps the UI
 * thread pumping, because a worker that calls `runSync` would otherwise wait forever.
 */
#include "app/QtDispatcher.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>
#include <vector>

class QtDispatcherTest : public QObject {
    Q_OBJECT
private slots:
    void runSyncRunsOnTheUiThreadAndWaitsForIt();
    void mixedCallsFromAWorkerKeepTheirOrder();
    void runSyncOnTheUiThreadRunsAtOnce();
    void aPostedItemThatWaitsPumpingGoesOnWithTheNextItemsInOrder();
};

void QtDispatcherTest::runSyncRunsOnTheUiThreadAndWaitsForIt()
{
    app::QtDispatcher dispatcher;
    QThread* ranOn = nullptr;
    // `finished` is atomic because the worker writes it while the UI thread reads it in the
    // predicate; `ranBeforeReturn` is read only after `join`, so it can be a plain bool.
    std::atomic<bool> finished = false;
    bool ranBeforeReturn = false;
    std::thread worker([&] {
        dispatcher.runSync([&] { ranOn = QThread::currentThread(); });
        ranBeforeReturn = ranOn != nullptr;
        finished = true;
    });
    dispatcher.waitPumping([&] { return finished.load(); });
    worker.join();
    QCOMPARE(ranOn, QThread::currentThread());
    QVERIFY(ranBeforeReturn);
}

void QtDispatcherTest::mixedCallsFromAWorkerKeepTheirOrder()
{
    app::QtDispatcher dispatcher;
    std::vector<int> order;  // touched on the UI thread only
    std::atomic<bool> finished = false;
    std::thread worker([&] {
        for (int i = 0; i < 50; ++i) {
            // Every fifth call is `runSync` and the rest are `post`; getting 0 to 49 in order
            // shows that a `runSync` never overtakes posts queued ahead of it.
            if (i % 5 == 0)
                dispatcher.runSync([&order, i] { order.push_back(i); });
            else
                dispatcher.post([&order, i] { order.push_back(i); });
        }
        // `finished` is set by a posted item, so it becomes true only after every earlier item has
        // run.
        dispatcher.post([&] { finished = true; });
    });
    dispatcher.waitPumping([&] { return finished.load(); });
    worker.join();
    std::vector<int> expected;
    for (int i = 0; i < 50; ++i)
        expected.push_back(i);
    QCOMPARE(order, expected);
}

void QtDispatcherTest::runSyncOnTheUiThreadRunsAtOnce()
{
    app::QtDispatcher dispatcher;
    bool ran = false;
    dispatcher.runSync([&] { ran = true; });
    QVERIFY(ran);
    bool posted = false;
    dispatcher.post([&] { posted = true; });
    QVERIFY(!posted);  // queued, not run inside post()
    // Pumping here lets the queued function run before the local `posted` goes out of scope.
    dispatcher.waitPumping([&] { return posted; });
}

// A handler that waits (the converter's Stop inside a notification) sees
// the items queued behind it run, in order, before it goes on.
void QtDispatcherTest::aPostedItemThatWaitsPumpingGoesOnWithTheNextItemsInOrder()
{
    app::QtDispatcher dispatcher;
    std::vector<int> order;
    bool done = false;
    dispatcher.post([&] {
        order.push_back(0);
        // Pumping nested inside a posted item runs items 1 and 2, which brings the size to 3,
        // before item 0 goes on and appends 9.
        dispatcher.waitPumping([&] { return order.size() == 3; });
        order.push_back(9);
        done = true;
    });
    dispatcher.post([&] { order.push_back(1); });
    dispatcher.post([&] { order.push_back(2); });
    // This macro runs the event loop for up to 10 seconds, and that event loop is what starts the
    // first posted item.
    QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
    QCOMPARE(order, (std::vector<int>{0, 1, 2, 9}));
}

QTEST_MAIN(QtDispatcherTest)
#include "QtDispatcherTest.moc"
