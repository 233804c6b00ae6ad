#include "framework/WorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

using namespace std::chrono_literals;

TEST(WorkerThreadTest, RunsTheBodyOnItsOwnThreadAndJoins) {
    CWorkerThread worker;
    std::promise<std::thread::id> ranOn;
    ASSERT_TRUE(
        worker.Start([&](std::stop_token) { ranOn.set_value(std::this_thread::get_id()); }));
    EXPECT_NE(ranOn.get_future().get(), std::this_thread::get_id());
    EXPECT_TRUE(worker.Join(5s));
    EXPECT_FALSE(worker.IsRunning());
}

TEST(WorkerThreadTest, OneBodyAtATimeAndAStopIsCooperative) {
    CWorkerThread worker;
    std::atomic<bool> started{false};
    std::atomic<bool> sawStop{false};
    ASSERT_TRUE(worker.Start([&](std::stop_token stop) {
        started = true;
        while (!stop.stop_requested()) {
            std::this_thread::sleep_for(1ms);
        }
        sawStop = true;
    }));
    while (!started) {
        std::this_thread::yield();
    }
    EXPECT_TRUE(worker.IsRunning());
    EXPECT_FALSE(worker.Start([](std::stop_token) {}));
    // Not asked to stop: the wait ends at its timeout with the body still running.
    EXPECT_FALSE(worker.Join(20ms));
    worker.RequestStop();
    EXPECT_TRUE(worker.Join(5s));
    EXPECT_TRUE(sawStop);
    // The slot is free again.
    std::atomic<bool> second{false};
    ASSERT_TRUE(worker.Start([&](std::stop_token) { second = true; }));
    EXPECT_TRUE(worker.Join(5s));
    EXPECT_TRUE(second);
}

TEST(WorkerThreadTest, DestructionStopsAndWaitsForTheBody) {
    std::atomic<bool> ended{false};
    {
        CWorkerThread worker;
        ASSERT_TRUE(worker.Start([&](std::stop_token stop) {
            while (!stop.stop_requested()) {
                std::this_thread::sleep_for(1ms);
            }
            ended = true;
        }));
    }
    EXPECT_TRUE(ended);
}
