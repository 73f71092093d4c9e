#include "foundation/threadqueue.h"
#include "support/waituntil.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <future>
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

// PopAll takes everything queued, oldest first, and waits only while there is nothing.
TEST(ThreadQueueTest, PopAllTakesEveryQueuedEntryInOrder)
{
    TThreadQueue<int> queue;
    for (int i = 0; i < 5; ++i)
        queue.Push(i);
    std::deque<int> batch{99}; // what it held before is replaced
    ASSERT_TRUE(queue.PopAll(batch));
    EXPECT_EQ(batch, (std::deque<int>{0, 1, 2, 3, 4}));

    auto next = std::async(std::launch::async, [&queue] {
        std::deque<int> later;
        return queue.PopAll(later) ? later : std::deque<int>{};
    });
    queue.Push(5);
    EXPECT_EQ(next.get(), (std::deque<int>{5}));
}

TEST(ThreadQueueTest, PopAllAfterFinalizeReturnsFalseWithNothing)
{
    TThreadQueue<int> queue;
    queue.Push(1);
    queue.Finalize();
    std::deque<int> batch{7};
    EXPECT_FALSE(queue.PopAll(batch));
    EXPECT_TRUE(batch.empty());

    // A thread already waiting is released too.
    TThreadQueue<int> empty;
    auto waiting = std::async(std::launch::async, [&empty] {
        std::deque<int> none;
        return empty.PopAll(none);
    });
    empty.Finalize();
    EXPECT_FALSE(waiting.get());
}

// A gathering consumer is not woken by plain pushes; an urgent one or Finalize ends the wait at
// once. An hour stands for "never" here: only a missed wake-up could make the test wait it.
TEST(ThreadQueueTest, GatherEndsOnAnUrgentEntryOrFinalizeOnly)
{
    constexpr auto kNever = std::chrono::hours(1);
    struct Case
    {
        const char *name;
        std::function<void(TThreadQueue<int> &)> end;
        std::deque<int> left;
    };
    const Case cases[] = {
        {"urgent entry", [](TThreadQueue<int> &q) { q.PushUrgent(2); }, {1, 2}},
        {"finalize", [](TThreadQueue<int> &q) { q.Finalize(); }, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TThreadQueue<int> queue;
        std::atomic<bool> gathering{false};
        auto gather = std::async(std::launch::async, [&] {
            gathering = true;
            queue.Gather(kNever);
        });
        ASSERT_TRUE(WaitUntil([&] { return gathering.load(); }));
        queue.Push(1);
        EXPECT_EQ(gather.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
        c.end(queue);
        gather.get();
        std::deque<int> batch;
        queue.PopAll(batch);
        EXPECT_EQ(batch, c.left);
    }
}

// An urgent entry that has been taken no longer cuts a later gathering short, and one still
// queued ends it before it starts.
TEST(ThreadQueueTest, UrgencyLastsWhileTheUrgentEntryIsQueued)
{
    TThreadQueue<int> queue;
    queue.PushUrgent(1);
    queue.Gather(std::chrono::hours(1)); // returns at once: the entry is still queued
    std::deque<int> batch;
    ASSERT_TRUE(queue.PopAll(batch));

    auto gather = std::async(std::launch::async, [&queue] { queue.Gather(std::chrono::hours(1)); });
    EXPECT_EQ(gather.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
    queue.Finalize();
    gather.get();
}

} // namespace
