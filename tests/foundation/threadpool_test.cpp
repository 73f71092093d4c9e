/*
 * Tests TThreadPool<int> and TSimpleThread. The pool's workers call one handler with each added
 * entry and a stop token; TSimpleThread runs one callback with a stop token. A handler exception
 * must not end its worker, and destroying the pool stops busy handlers and drops queued entries. A
 * TSimpleThread can be waited on with a bound or detached, and an exception escaping its callback
 * goes to GV_Log.
 */
#include "foundation/globalvars.h"
#include "foundation/simplethread.h"
#include "foundation/threadpool.h"
#include "foundation/txtfilelog.h"
#include "support/logfiles.h"
#include "support/waituntil.h"

#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace {

TEST(ThreadPoolTest, HandlerExceptionsDoNotEndTheWorker)
{
    std::mutex lock;
    std::vector<int> handled;
    // Counted under the same lock as handled, so the wait below sees every call, throwing ones
    // included.
    int calls = 0;
    {
        // One worker: if a throw ended it, nothing after the first even entry would be handled.
        TThreadPool<int> pool(
            [&](int &data, std::stop_token) {
                std::lock_guard guard(lock);
                ++calls;
                if (data % 2 == 0)
                    throw std::runtime_error("even");
                // A thrown non-standard value must be survived too; with even entries and 5
                // thrown, only 1, 3, 7 and 9 reach handled.
                if (data == 5)
                    throw 42;
                handled.push_back(data);
            },
            1);
        for (int i = 1; i <= 10; ++i)
            pool.Add(i);
        // The pool must not leave scope first, because destruction drops entries still queued.
        ASSERT_TRUE(WaitUntil([&] {
            std::lock_guard guard(lock);
            return calls == 10;
        }));
    }
    EXPECT_EQ(handled, (std::vector<int>{1, 3, 7, 9}));
}

TEST(ThreadPoolTest, SeveralWorkersHandleEveryEntry)
{
    std::atomic<int> sum{0};
    std::atomic<int> calls{0};
    TThreadPool<int> pool(
        [&](int &data, std::stop_token) {
            sum += data;
            ++calls;
        },
        4);
    for (int i = 1; i <= 1000; ++i)
        pool.Add(i);
    ASSERT_TRUE(WaitUntil([&] { return calls == 1000; }));
    // 1 + 2 + … + 1000 = 1000 × 1001 / 2 = 500500, so each entry was handled exactly once.
    EXPECT_EQ(sum, 500500);
}

// Destruction stops a busy handler through its stop token and drops what is still queued.
TEST(ThreadPoolTest, DestructionStopsTheWorkersAndDropsQueuedEntries)
{
    std::atomic<int> calls{0};
    std::promise<void> started;
    {
        TThreadPool<int> pool(
            [&](int &, std::stop_token stop) {
                // Only the first call sets the promise; setting it again would throw.
                if (calls++ == 0)
                    started.set_value();
                std::mutex m;
                std::condition_variable_any idle;
                std::unique_lock guard(m);
                // The predicate never holds, so the wait ends only when a stop is requested
                // through the token.
                idle.wait(guard, stop, [] { return false; });
            },
            1);
        for (int i = 0; i < 5; ++i)
            pool.Add(i);
        started.get_future().wait();
    }
    // The busy handler was stopped, and the four queued entries were never handled.
    EXPECT_EQ(calls, 1);
}

TEST(SimpleThreadTest, CallbackRunsUntilAskedToTerminate)
{
    std::promise<void> running;
    std::atomic<bool> sawStop{false};
    TSimpleThread thread([&](std::stop_token stop) {
        running.set_value();
        std::mutex m;
        std::condition_variable_any idle;
        std::unique_lock guard(m);
        idle.wait(guard, stop, [] { return false; });
        sawStop = stop.stop_requested();
    });
    running.get_future().wait();
    EXPECT_FALSE(thread.Terminated());
    thread.Terminate();
    // Terminated reports the request at once, before the thread has ended.
    EXPECT_TRUE(thread.Terminated());
    thread.WaitFor();
    EXPECT_TRUE(sawStop);
}

// A bounded wait tells a thread that ended from one that did not; one that did not can be left
// to end alone, keeping what its callback owns until it does.
TEST(SimpleThreadTest, BoundedWaitThenLeftToEndAlone)
{
    struct Owned
    {
        std::promise<void> release;
    };
    auto owned = std::make_shared<Owned>();
    std::shared_future<void> released = owned->release.get_future().share();
    std::weak_ptr<Owned> stillOwned = owned;
    auto thread = std::make_unique<TSimpleThread>(
        [owned = std::move(owned), released](std::stop_token) { released.wait(); });

    // The callback still waits on released, so the 20 ms wait reports false.
    EXPECT_FALSE(thread->WaitFor(std::chrono::milliseconds(20)));
    thread->Detach();
    thread.reset(); // returns at once: nothing to join
    // The detached thread's callback holds a copy of owned, which keeps it alive.
    ASSERT_FALSE(stillOwned.expired());
    stillOwned.lock()->release.set_value();
    // Once the callback returns, its captures are released and the weak pointer expires.
    EXPECT_TRUE(WaitUntil([&] { return stillOwned.expired(); }));

    TSimpleThread quick([](std::stop_token) {});
    EXPECT_TRUE(quick.WaitFor(std::chrono::seconds(60)));
}

// An exception leaving the callback is logged instead of ending the program.
TEST(SimpleThreadTest, EscapingExceptionIsLogged)
{
    ScopedLogGlobals globals;
    QTemporaryDir dir;
    TTxtFileLog log(dir.filePath(QStringLiteral("app")), QStringLiteral(".log"), false);
    GV_Log = &log;

    TSimpleThread thread([](std::stop_token) { throw std::runtime_error("boom"); });
    thread.WaitFor();

    ASSERT_TRUE(log.Flush(60000));
    const QStringList lines = ReadLogLines(dir.filePath(QStringLiteral("app.log")));
    ASSERT_EQ(lines.size(), 1);
    // The line ends with the thread's tag and the exception's text.
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" - [TSimpleThread.Execute] boom")));
}

} // namespace
