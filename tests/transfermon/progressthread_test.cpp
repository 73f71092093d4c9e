#include "frame/dispatcher.h"
#include "support/qtprinters.h"
#include "support/waituntil.h"
#include "transfermon/progressthread.h"

#include <QCoreApplication>

#include <atomic>
#include <gtest/gtest.h>

namespace transfermon {
namespace {

TFileInQueue Transfer(const char *id, const char *status)
{
    return TFileInQueue(QString::fromLatin1(id), QString(), QString(), 10, QString(),
                        QString::fromLatin1(status), QString(), 0, false, false);
}

class ProgressThreadTest : public ::testing::Test
{
protected:
    // Runs the tick on the refresh thread itself and counts the calls.
    TTHUpdateFileProgress::TMainThreadRunner runner()
    {
        return [this](const std::function<void()> &fn, const std::stop_token &) {
            ++calls;
            if (refuse) {
                return false;
            }
            fn();
            return true;
        };
    }

    std::mutex lock;
    TFileQueue queue{lock};
    frame::WakingFlag closing{false};
    std::atomic<bool> refuse{false};
    std::atomic<int> calls{0};
};

TEST_F(ProgressThreadTest, WithoutHandlerTicksStillDropFinishedQueue)
{
    queue.report(Transfer("1", "COMPLETED"));
    TTHUpdateFileProgress thread(queue, runner(), closing, {});
    EXPECT_TRUE(WaitUntil([&] { return queue.size() == 0; }));
}

TEST_F(ProgressThreadTest, ReportsEveryItemThroughTheHandler)
{
    queue.report(Transfer("1", "TRANSFERING"));
    std::atomic<int> reports{0};
    TTHUpdateFileProgress thread(queue, runner(), closing,
                                 [&](const TFileInQueue &item, TProgressEventAction action) {
                                     EXPECT_EQ(item.Id(), QStringLiteral("1"));
                                     EXPECT_EQ(action, TProgressEventAction::UpdateItem);
                                     ++reports;
                                 });
    EXPECT_TRUE(WaitUntil([&] { return reports >= 3; }));
}

// An empty queue costs nothing: the thread sleeps until a transfer is queued, ticks while the
// queue holds it, and sleeps again once the queue is dropped.
TEST_F(ProgressThreadTest, TicksOnlyWhileTheQueueHoldsTransfers)
{
    std::atomic<int> reports{0};
    TTHUpdateFileProgress thread(queue, runner(), closing,
                                 [&](const TFileInQueue &, TProgressEventAction) { ++reports; });
    ASSERT_TRUE(WaitUntil([&] { return thread.idle(); }));
    EXPECT_EQ(calls, 0);

    queue.report(Transfer("1", "TRANSFERING"));
    ASSERT_TRUE(WaitUntil([&] { return reports >= 2; }));
    queue.report(Transfer("1", "COMPLETED"));
    ASSERT_TRUE(WaitUntil([&] { return queue.size() == 0 && thread.idle(); }));
    const int ticks = calls;

    // Asleep with an empty queue: nothing else runs until a transfer comes.
    queue.report(Transfer("2", "WAITING"));
    ASSERT_TRUE(WaitUntil([&] { return calls > ticks; }));
}

TEST_F(ProgressThreadTest, ClosingFlagSetBeforeTheFirstTickEndsWithoutReporting)
{
    queue.report(Transfer("1", "TRANSFERING"));
    closing = true;
    TTHUpdateFileProgress thread(queue, runner(), closing, {});
    thread.stop();
    EXPECT_EQ(calls, 0);
}

TEST_F(ProgressThreadTest, RefusedMainThreadCallEndsTheThread)
{
    queue.report(Transfer("1", "TRANSFERING"));
    refuse = true;
    TTHUpdateFileProgress thread(queue, runner(), closing, {});
    ASSERT_TRUE(WaitUntil([&] { return calls >= 1; }));
    thread.stop();
    EXPECT_EQ(calls, 1);
}

// The owner stops the thread on the main thread while a tick waits there: the stop withdraws
// the tick, so the join cannot hang, and the tick never runs later.
TEST_F(ProgressThreadTest, StoppedOnTheMainThreadWhileATickWaitsThere)
{
    queue.report(Transfer("1", "TRANSFERING"));
    std::atomic<int> reports{0};
    {
        TTHUpdateFileProgress thread(
            queue, &GF_RunOnMainThread, closing,
            [&](const TFileInQueue &, TProgressEventAction) { ++reports; });
        // No events are processed here, so the tick stays waiting.
        ASSERT_TRUE(WaitUntil([] { return frame::mainThreadDispatcher().waitingCallers() == 1; }));
    }
    QCoreApplication::processEvents(); // delivers the withdrawn tick
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(frame::mainThreadDispatcher().waitingCallers(), 0);
}

} // namespace
} // namespace transfermon
