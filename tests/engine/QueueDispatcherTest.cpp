/*
 * Checks QueueDispatcher's rules: work posted from other threads runs only when the owner pumps,
 * and in posting order. runSync from another thread blocks until the owner has run the work, while
 * on the owner it runs at once. A handler that calls waitPumping keeps the queue moving behind it.
 */
#include "engine/QueueDispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using engine::QueueDispatcher;

TEST(QueueDispatcher, RunsPostedWorkOnTheOwnerInOrder)
{
    QueueDispatcher dispatcher;
    std::vector<int> order;
    std::thread producer([&] {
        for (int i = 0; i < 5; ++i)
            dispatcher.post([&order, i] { order.push_back(i); });
    });
    // Joining first queues all five posts before the single pump.
    producer.join();
    dispatcher.pump();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(QueueDispatcher, RunSyncWaitsForTheOwnerAndRunsAtOnceOnTheOwner)
{
    QueueDispatcher dispatcher;
    std::thread::id ranOn;
    std::atomic<bool> returned = false;
    std::thread worker([&] {
        dispatcher.runSync([&] { ranOn = std::this_thread::get_id(); });
        returned = true;
    });
    // waitPumping runs queued work on this thread until the worker's runSync has returned.
    dispatcher.waitPumping([&] { return returned.load(); });
    worker.join();
    EXPECT_EQ(ranOn, std::this_thread::get_id());

    bool direct = false;
    dispatcher.runSync([&] { direct = true; });
    EXPECT_TRUE(direct);
}

TEST(QueueDispatcher, AnItemThatWaitsPumpingGoesOnWithTheNextItemsInOrder)
{
    QueueDispatcher dispatcher;
    std::vector<int> order;
    dispatcher.post([&] {
        order.push_back(0);
        // A handler that waits for what was queued behind it.
        dispatcher.waitPumping([&] { return order.size() == 3; });
        order.push_back(9);
    });
    dispatcher.post([&] { order.push_back(1); });
    dispatcher.post([&] { order.push_back(2); });
    dispatcher.pump();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 9}));
}
