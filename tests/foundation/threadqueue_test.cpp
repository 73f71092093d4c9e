#include "foundation/threadqueue.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace {

using Entry = std::unique_ptr<int>;

TEST(ThreadQueueTest, PopsInTheOrderPushed)
{
    TThreadQueue<Entry> queue;
    for (int i = 0; i < 5; ++i)
        queue.Push(std::make_unique<int>(i));
    for (int i = 0; i < 5; ++i) {
        Entry entry;
        ASSERT_TRUE(queue.Pop(entry));
        EXPECT_EQ(*entry, i);
    }
    EXPECT_FALSE(queue.Finalized());
}

// After Finalize, Pop ends at once with an empty entry and queued entries are dropped.
TEST(ThreadQueueTest, PopAfterFinalizeReturnsFalseWithNothing)
{
    TThreadQueue<Entry> queue;
    queue.Push(std::make_unique<int>(1));
    queue.Finalize();
    EXPECT_TRUE(queue.Finalized());

    Entry entry = std::make_unique<int>(99);
    EXPECT_FALSE(queue.Pop(entry));
    EXPECT_EQ(entry, nullptr);
    EXPECT_FALSE(queue.Pop(entry));
}

TEST(ThreadQueueTest, PushAfterFinalizeThrowsStackIsFinalized)
{
    TThreadQueue<Entry> queue;
    queue.Finalize();
    try {
        queue.Push(std::make_unique<int>(1));
        FAIL() << "no exception";
    } catch (const EThreadStackFinalized &e) {
        EXPECT_STREQ(e.what(), "Stack is finalized");
    }
}

TEST(ThreadQueueTest, FinalizeReleasesEveryWaiter)
{
    TThreadQueue<Entry> queue;
    constexpr int kWaiters = 8;
    std::atomic<int> released{0};
    std::atomic<int> gotEntry{0};
    {
        std::vector<std::jthread> waiters;
        for (int i = 0; i < kWaiters; ++i)
            waiters.emplace_back([&] {
                Entry entry;
                if (queue.Pop(entry))
                    ++gotEntry;
                ++released;
            });
        queue.Finalize();
    }
    EXPECT_EQ(released, kWaiters);
    EXPECT_EQ(gotEntry, 0);
}

// Several producers and consumers: every entry arrives exactly once.
TEST(ThreadQueueTest, EveryEntryReachesOneConsumer)
{
    constexpr int kProducers = 4;
    constexpr int kConsumers = 3;
    constexpr int kPerProducer = 1000;
    constexpr int kTotal = kProducers * kPerProducer;
    constexpr int kEnd = -1; // one per consumer, queued after every entry
    TThreadQueue<int> queue;
    std::mutex lock;
    std::multiset<int> seen;
    {
        std::vector<std::jthread> consumers;
        for (int c = 0; c < kConsumers; ++c)
            consumers.emplace_back([&] {
                int value = 0;
                while (queue.Pop(value) && value != kEnd) {
                    std::lock_guard guard(lock);
                    seen.insert(value);
                }
            });
        {
            std::vector<std::jthread> producers;
            for (int p = 0; p < kProducers; ++p)
                producers.emplace_back([&queue, p] {
                    for (int i = 0; i < kPerProducer; ++i)
                        queue.Push(p * kPerProducer + i);
                });
        }
        for (int c = 0; c < kConsumers; ++c)
            queue.Push(kEnd);
    }
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(kTotal));
    for (int v = 0; v < kTotal; ++v)
        ASSERT_EQ(seen.count(v), 1u) << v;
}

} // namespace
