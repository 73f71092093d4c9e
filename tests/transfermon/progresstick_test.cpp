/*
 * Tests RunProgressTick and the merge rules of TFileQueue. A tick walks the queue, reports each
 * item to a handler as UpdateItem, or as DeleteItem when the item is marked to delete, and returns
 * whether it dropped the queue. The queue is dropped only when every item is finished (COMPLETED,
 * CANCELLED, FILEERROR or FILEINUSE) or marked to delete. Changes made to the queue from inside
 * the handler in the same tick are honoured: a restarted or added item keeps the queue, an added
 * item is reported, and an item marked while the tick runs is reported as a delete. report merges
 * a repeated id into the queued item, and requeue puts an item back to waiting.
 */
#include "support/qtprinters.h"
#include "transfermon/progresstick.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace transfermon {
namespace {

// Fixed test item: path /tmp/<id>, control c1, operation RECEIVE, size 1000, and both trailing
// flags false.
TFileInQueue Item(const QString &id, const QString &status, int progress = 0)
{
    return TFileInQueue(id, QStringLiteral("/tmp/") + id, QString(), progress, QStringLiteral("c1"),
                        status, QStringLiteral("RECEIVE"), 1000, false, false);
}

using Report = std::pair<QString, TProgressEventAction>;

class ProgressTickTest : public ::testing::Test
{
protected:
    // One tick; returns what was reported, in order.
    std::vector<Report> tick(const std::function<void(const TFileInQueue &)> &during = {})
    {
        std::vector<Report> reports;
        // The result says whether this tick dropped the queue, and it is kept for the checks.
        dropped = RunProgressTick(queue, [&](const TFileInQueue &item, TProgressEventAction a) {
            reports.emplace_back(item.Id(), a);
            // The hook runs right after each report, so a test can change the queue while the tick
            // is still walking it.
            if (during) {
                during(item);
            }
        });
        return reports;
    }

    std::mutex lock;
    // The queue guards its items with the fixture's mutex, which must outlive it.
    TFileQueue queue{lock};
    bool dropped = false;
};

// Short names for the two report actions, used in the expected lists.
const auto U = TProgressEventAction::UpdateItem;
const auto D = TProgressEventAction::DeleteItem;

TEST_F(ProgressTickTest, EmptyQueueReportsAndDropsNothing)
{
    EXPECT_TRUE(tick().empty());
    EXPECT_FALSE(dropped);
}

TEST_F(ProgressTickTest, FinishedAloneIsReportedOnceThenDropped)
{
    queue.report(Item(QStringLiteral("1"), QStringLiteral("COMPLETED")));
    // A lone finished transfer is reported once, the queue is emptied, and the next tick reports
    // nothing.
    EXPECT_EQ(tick(), (std::vector<Report>{{QStringLiteral("1"), U}}));
    EXPECT_TRUE(dropped);
    EXPECT_EQ(queue.size(), 0u);
    EXPECT_TRUE(tick().empty());
}

TEST_F(ProgressTickTest, FinishedBesideRunningIsKeptEveryTick)
{
    queue.report(Item(QStringLiteral("1"), QStringLiteral("COMPLETED")));
    queue.report(Item(QStringLiteral("2"), QStringLiteral("TRANSFERING"), 40));
    for (int i = 0; i < 3; ++i) {
        // The running transfer keeps the finished one queued, so both are reported on each tick
        // and nothing is dropped.
        EXPECT_EQ(tick(),
                  (std::vector<Report>{{QStringLiteral("1"), U}, {QStringLiteral("2"), U}}));
        EXPECT_FALSE(dropped);
    }
    // Once transfer 2 is finished too (FILEINUSE), the next tick drops the queue.
    queue.report(Item(QStringLiteral("2"), QStringLiteral("FILEINUSE")));
    tick();
    EXPECT_TRUE(dropped);
}

TEST_F(ProgressTickTest, FinishedStatusWordsAndRemovedRows)
{
    const struct
    {
        const char *status;
        bool toDelete;
        bool dropsAlone;
        // The action each case must be reported with; only items marked to delete get DeleteItem.
        TProgressEventAction action;
    } cases[] = {
        {"COMPLETED", false, true, U},    {"CANCELLED", false, true, U},
        {"FILEERROR", false, true, U},    {"FILEINUSE", false, true, U},
        {"WAITING", false, false, U},     {"VERIFING", false, false, U},
        {"TRANSFERING", false, false, U}, {"SOMETHING", false, false, U},
        {"TRANSFERING", true, true, D},
    };
    for (const auto &c : cases) {
        // Each case starts from an empty queue, so earlier items do not affect whether it drops.
        queue.clear();
        queue.report(Item(QStringLiteral("9"), QString::fromUtf8(c.status)));
        if (c.toDelete) {
            queue.markToDelete(QStringLiteral("9"));
        }
        EXPECT_EQ(tick(), (std::vector<Report>{{QStringLiteral("9"), c.action}})) << c.status;
        EXPECT_EQ(dropped, c.dropsAlone) << c.status;
    }
}

TEST_F(ProgressTickTest, TransferRestartedDuringTheTickIsKept)
{
    queue.report(Item(QStringLiteral("1"), QStringLiteral("COMPLETED")));
    queue.report(Item(QStringLiteral("2"), QStringLiteral("CANCELLED")));
    // While the first is reported, the master restarts the second.
    tick([&](const TFileInQueue &item) {
        if (item.Id() == QStringLiteral("1")) {
            TFileInQueue restart = Item(QStringLiteral("2"), QStringLiteral("WAITING"));
            // The restart is flagged as just started, and it replaces the CANCELLED state of
            // transfer 2.
            restart.setStartedNow(true);
            queue.report(restart);
        }
    });
    // The restarted transfer is no longer finished, so the tick must not drop the queue and lose
    // it.
    EXPECT_FALSE(dropped);
    ASSERT_TRUE(queue.find(QStringLiteral("2")));
    EXPECT_EQ(queue.find(QStringLiteral("2"))->Status(), QStringLiteral("WAITING"));
}

TEST_F(ProgressTickTest, TransferAddedDuringTheTickIsReportedAndKept)
{
    queue.report(Item(QStringLiteral("1"), QStringLiteral("COMPLETED")));
    const auto reports = tick([&](const TFileInQueue &item) {
        if (item.Id() == QStringLiteral("1")) {
            queue.report(Item(QStringLiteral("2"), QStringLiteral("WAITING")));
        }
    });
    // A transfer queued during the tick is reported in that same tick after the first, and it
    // keeps the queue.
    EXPECT_EQ(reports, (std::vector<Report>{{QStringLiteral("1"), U}, {QStringLiteral("2"), U}}));
    EXPECT_FALSE(dropped);
}

TEST_F(ProgressTickTest, RowRemovedDuringTheTickIsNotBroughtBack)
{
    queue.report(Item(QStringLiteral("1"), QStringLiteral("TRANSFERING")));
    queue.report(Item(QStringLiteral("2"), QStringLiteral("TRANSFERING")));
    // Reporting the first removes the second's row (a clear or an ended control).
    const auto reports = tick([&](const TFileInQueue &item) {
        if (item.Id() == QStringLiteral("1")) {
            queue.markToDelete(QStringLiteral("2"));
        }
    });
    // The item marked while the tick runs is reported as DeleteItem, not updated again.
    EXPECT_EQ(reports, (std::vector<Report>{{QStringLiteral("1"), U}, {QStringLiteral("2"), D}}));
}

TEST(TransferQueue, ReportUpdatesOnlyTheChangingFields)
{
    std::mutex lock;
    TFileQueue queue{lock};
    // report returns true for a new id.
    EXPECT_TRUE(queue.report(TFileInQueue(
        QStringLiteral("12"), QStringLiteral("/a"), QStringLiteral("dest"), 0, QStringLiteral("c1"),
        QStringLiteral("WAITING"), QStringLiteral("RECEIVE"), 2048, true, true)));
    TFileInQueue again(QStringLiteral("12"), QStringLiteral("/b"), QStringLiteral("other"), 55,
                       QStringLiteral("c2"), QStringLiteral("TRANSFERING"), QStringLiteral("SEND"),
                       4096, false, false);
    again.setStartedNow(false);
    // For an id already queued it returns false and merges the new values in.
    EXPECT_FALSE(queue.report(again));
    const auto item = queue.find(QStringLiteral("12"));
    ASSERT_TRUE(item);
    // File name, destination, control, operation and both flags keep their first values.
    EXPECT_EQ(item->Filename(), QStringLiteral("/a"));
    EXPECT_EQ(item->destination(), QStringLiteral("dest"));
    EXPECT_EQ(item->Control(), QStringLiteral("c1"));
    EXPECT_EQ(item->TransferOperation(), QStringLiteral("RECEIVE"));
    EXPECT_TRUE(item->OnClipboard());
    EXPECT_TRUE(item->DragDropFile());
    // Progress, status, size and StartedNow take the new values, and there is still one item.
    EXPECT_EQ(item->Progress(), 55);
    EXPECT_EQ(item->Status(), QStringLiteral("TRANSFERING"));
    EXPECT_EQ(item->Size(), 4096);
    EXPECT_FALSE(item->StartedNow());
    EXPECT_EQ(queue.size(), 1u);
}

TEST(TransferQueue, RequeueWaitsAgainWithoutTouchingStartedNow)
{
    std::mutex lock;
    TFileQueue queue{lock};
    TFileInQueue first(QStringLiteral("7"), QStringLiteral("/f"), QString(), 80,
                       QStringLiteral("peer"), QStringLiteral("TRANSFERING"),
                       QStringLiteral("RECEIVE"), 10, true, false);
    first.setStartedNow(false);
    queue.report(first);
    // requeue on the queued id returns false and puts it back to waiting with progress 0, while
    // StartedNow keeps its false value.
    EXPECT_FALSE(queue.requeue(first));
    const auto item = queue.find(QStringLiteral("7"));
    EXPECT_EQ(item->Progress(), 0);
    EXPECT_EQ(item->Status(), QStringLiteral("WAITING"));
    EXPECT_FALSE(item->StartedNow());
}

TEST(TransferQueue, NewItemStartsNotRemovedAndStartedNow)
{
    const TFileInQueue item(QStringLiteral("1"), QString(), QString(), 0, QString(),
                            QStringLiteral("WAITING"), QString(), 0, false, false);
    // A new item starts not marked to delete and flagged as started now.
    EXPECT_FALSE(item.ToDelete());
    EXPECT_TRUE(item.StartedNow());
}

} // namespace
} // namespace transfermon
