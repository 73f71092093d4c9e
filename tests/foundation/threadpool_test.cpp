#include "foundation/globalvars.h"
#include "foundation/simplethread.h"
#include "foundation/threadpool.h"
#include "foundation/txtfilelog.h"
#include "support/logfiles.h"

#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace {

// Waits on a condition, polling with a deadline that only a hang could reach.
template <typename Pred> bool WaitUntil(Pred pred)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(ThreadPoolTest, HandlerExceptionsDoNotEndTheWorker)
{
    std::mutex lock;
    std::vector<int> handled;
    int calls = 0;
    {
        // One worker: if a throw ended it, nothing after the first even entry would be handled.
        TThreadPool<int> pool(
            [&](int &data, std::stop_token) {
                std::lock_guard guard(lock);
                ++calls;
                if (data % 2 == 0)
                    throw std::runtime_error("even");
                if (data == 5)
                    throw 42;
                handled.push_back(data);
            },
            1);
        for (int i = 1; i <= 10; ++i)
            pool.Add(i);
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
                if (calls++ == 0)
                    started.set_value();
                std::mutex m;
                std::condition_variable_any idle;
                std::unique_lock guard(m);
                idle.wait(guard, stop, [] { return false; });
            },
            1);
        for (int i = 0; i < 5; ++i)
            pool.Add(i);
        started.get_future().wait();
    }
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
    EXPECT_TRUE(thread.Terminated());
    thread.WaitFor();
    EXPECT_TRUE(sawStop);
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
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" - [TSimpleThread.Execute] boom")));
}

} // namespace
