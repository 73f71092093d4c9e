#include "support/qtprinters.h"
#include "transfermon/progressthread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <thread>
#include <utility>

namespace transfermon {
namespace {

using namespace std::chrono_literals;

// Waits with a deadline for a condition another thread makes true.
template <typename Pred> bool WaitFor(Pred pred, std::chrono::seconds limit = 10s)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

class ProgressThreadTest : public ::testing::Test
{
protected:
    // Runs the tick on the refresh thread itself and counts the runs.
    TTHUpdateFileProgress::TMainThreadRunner runner()
    {
        return [this](const std::function<void()> &fn) {
            ++calls;
            if (refuse) {
                return false;
            }
            fn();
            ++runs;
            return true;
        };
    }

    std::mutex lock;
    TFileQueue queue{lock};
    std::atomic<bool> closing{false};
    std::atomic<bool> refuse{false};
    std::atomic<int> runs{0};
    std::atomic<int> calls{0};
};

TEST_F(ProgressThreadTest, WithoutHandlerTicksStillDropFinishedQueue)
{
    queue.report(TFileInQueue(QStringLiteral("1"), QString(), QString(), 0, QString(),
                              QStringLiteral("COMPLETED"), QString(), 0, false, false));
    TTHUpdateFileProgress thread(queue, runner(), closing, {});
    EXPECT_TRUE(WaitFor([&] { return queue.size() == 0; }));
}

TEST_F(ProgressThreadTest, ReportsEveryItemThroughTheHandler)
{
    queue.report(TFileInQueue(QStringLiteral("1"), QString(), QString(), 10, QString(),
                              QStringLiteral("TRANSFERING"), QString(), 0, false, false));
    std::atomic<int> reports{0};
    TTHUpdateFileProgress thread(queue, runner(), closing,
                                 [&](const TFileInQueue &item, TProgressEventAction action) {
                                     EXPECT_EQ(item.Id(), QStringLiteral("1"));
                                     EXPECT_EQ(action, TProgressEventAction::UpdateItem);
                                     ++reports;
                                 });
    EXPECT_TRUE(WaitFor([&] { return reports >= 3; }));
}

TEST_F(ProgressThreadTest, ClosingFlagSetBeforeTheFirstTickEndsWithoutReporting)
{
    closing = true;
    TTHUpdateFileProgress thread(queue, runner(), closing, {});
    thread.stop();
    EXPECT_EQ(calls, 0);
}

TEST_F(ProgressThreadTest, RefusedMainThreadCallEndsTheThread)
{
    refuse = true;
    TTHUpdateFileProgress thread(queue, runner(), closing, {});
    ASSERT_TRUE(WaitFor([&] { return calls >= 1; }));
    thread.stop();
    EXPECT_EQ(calls, 1);
}

TEST_F(ProgressThreadTest, StoppingWhileATickWaitsOnTheOwnerDoesNotDeadlock)
{
    // The runner hands the tick to the owning (test) thread and waits, like the dispatcher.
    std::mutex m;
    std::condition_variable cv;
    std::function<void()> pending;
    bool done = false;
    auto handToOwner = [&](const std::function<void()> &fn) {
        std::unique_lock lk(m);
        pending = fn;
        done = false;
        cv.wait(lk, [&] { return done; });
        return true;
    };
    auto pump = [&] {
        std::function<void()> fn;
        {
            std::lock_guard lk(m);
            fn = std::exchange(pending, nullptr);
        }
        if (fn) {
            fn();
            std::lock_guard lk(m);
            done = true;
            cv.notify_all();
        }
    };
    queue.report(TFileInQueue(QStringLiteral("1"), QString(), QString(), 0, QString(),
                              QStringLiteral("TRANSFERING"), QString(), 0, false, false));
    std::atomic<int> reports{0};
    TTHUpdateFileProgress thread(queue, handToOwner, closing,
                                 [&](const TFileInQueue &, TProgressEventAction) { ++reports; });
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard lk(m);
        return pending != nullptr;
    }));
    // The owner stops the thread from a helper and lets the waiting tick run meanwhile; the
    // tick sees the stop and reports nothing.
    std::atomic<bool> joined{false};
    thread.requestStop();
    std::jthread stopper([&] {
        thread.stop();
        joined = true;
    });
    ASSERT_TRUE(WaitFor([&] {
        pump();
        return joined.load();
    }));
    EXPECT_EQ(reports, 0);
}

} // namespace
} // namespace transfermon
