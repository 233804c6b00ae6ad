#include "framework/UiThread.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <atomic>
#include <thread>

#include "tests/support/EventLoop.h"

namespace {
// Posts from a thread of its own, waiting until the post has been made.
bool PostFromWorker(std::function<bool()> post) {
    bool posted = false;
    std::thread worker([&] { posted = post(); });
    worker.join();
    return posted;
}
}  // namespace

TEST(UiThreadTest, ACallFromAWorkerRunsOnTheUiThreadInOrder) {
    std::vector<int> order;
    std::thread::id ranOn;
    ASSERT_TRUE(PostFromWorker([&] {
        bool ok = true;
        for (int i = 0; i < 3; ++i) {
            ok = PostToUi([&, i] {
                     order.push_back(i);
                     ranOn = std::this_thread::get_id();
                 }) &&
                 ok;
        }
        return ok;
    }));
    EXPECT_TRUE(order.empty()) << "ran before the loop did";
    ASSERT_TRUE(SpinUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_TRUE(OnUiThread());
    bool workerOnUi = true;
    std::thread([&] { workerOnUi = OnUiThread(); }).join();
    EXPECT_FALSE(workerOnUi);
}

TEST(UiThreadTest, CallsQueuedWhenTheBindingEndsAreDropped) {
    std::atomic<int> ran{0};
    {
        CUiThread exiting;
        ASSERT_TRUE(PostFromWorker([&] { return PostToUi([&] { ++ran; }); }));
    }
    // The earlier binding is back; the call queued on the ended one never runs.
    ASSERT_TRUE(PostToUi([&] { ran += 10; }));
    ASSERT_TRUE(SpinUntil([&] { return ran >= 10; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 10);
}

TEST(UiThreadTest, AReceiverDestroyedFirstGetsNoCall) {
    std::atomic<int> ran{0};
    auto receiver = std::make_unique<CUiPoster>();
    const CUiPoster::Sender sender = receiver->MakeSender();
    ASSERT_TRUE(PostFromWorker([&] { return sender.Post([&] { ++ran; }); }));
    receiver.reset();
    // A worker may still post after the receiver is gone: dropped too.
    ASSERT_TRUE(PostFromWorker([&] { return sender.Post([&] { ++ran; }); }));
    bool marker = false;
    ASSERT_TRUE(PostToUi([&] { marker = true; }));
    ASSERT_TRUE(SpinUntil([&] { return marker; }));
    EXPECT_EQ(ran, 0);

    CUiPoster live;
    ASSERT_TRUE(PostFromWorker([&] { return live.Post([&] { ++ran; }); }));
    ASSERT_TRUE(SpinUntil([&] { return ran == 1; }));
}
