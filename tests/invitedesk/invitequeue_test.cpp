/*
 * Exercises TInviteQueue on its own. Entries are added, refreshed, found by id and marked for
 * removal; a pass (RunPass) reports each entry to a callback as an update or a removal, then drops
 * the marked ones. Pass turns one pass's reports into strings such as A:U and B:D in queue order,
 * and Ids lists the ids in order, so each test compares whole sequences. The tests also fix which
 * of two equal ids each lookup finds, and that a mark set during a pass waits for the next pass.
 */
#include "invitedesk/invitequeue.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace invitedesk {
namespace {

// Every field but the id is fixed or derived from the id, so a refreshed entry shows whether its
// code, note, date and dtScad (the fixed TDateTime 45000.5) were kept.
TInviteInQueue Entry(const QString &id, std::int32_t hours = 5,
                     const QString &timeLeft = QStringLiteral("5:00"))
{
    TInviteInQueue entry(id, QStringLiteral("code-") + id, QStringLiteral("note ") + id,
                         QStringLiteral("123456789"), QStringLiteral("20250101"),
                         TDateTime(45000.5), hours);
    entry.setTimeLeft(timeLeft);
    return entry;
}

// "A:U" for an update of A, "B:D" for a removal of B.
QStringList Pass(TInviteQueue &queue, const std::function<void()> &duringReports = {})
{
    QStringList reported;
    // duringReports runs inside the callback, after each report, so it can act on the queue in the
    // middle of a pass.
    queue.RunPass([&](const TInviteInQueue &entry, TProgressEventAction action) {
        reported << entry.Id() + (action == TProgressEventAction::DeleteItem ? ":D" : ":U");
        if (duringReports)
            duringReports();
    });
    return reported;
}

QStringList Ids(const TInviteQueue &queue)
{
    QStringList ids;
    for (const TInviteInQueue &entry : queue.entries())
        ids << entry.Id();
    return ids;
}

TEST(InviteQueue, APassReportsEveryEntryAndDropsTheMarkedOnesOnce)
{
    TInviteQueue queue;
    // A pass over an empty queue reports nothing.
    EXPECT_EQ(Pass(queue), QStringList());
    for (const char *id : {"A", "B", "C"})
        queue.AddInvite(Entry(QString::fromLatin1(id)));
    queue.MarkInviteToRemove(QStringLiteral("B"));
    EXPECT_EQ(Pass(queue), QStringList({"A:U", "B:D", "C:U"}));
    EXPECT_EQ(Ids(queue), QStringList({"A", "C"}));
    // B is gone after the pass that reported its removal, so its removal is reported only once.
    EXPECT_EQ(Pass(queue), QStringList({"A:U", "C:U"}));

    // Every remaining entry is marked; the next pass reports each one as a removal and empties the
    // queue.
    queue.MarkAllToRemove();
    EXPECT_EQ(Pass(queue), QStringList({"A:D", "C:D"}));
    EXPECT_TRUE(queue.isEmpty());
}

TEST(InviteQueue, AMarkSetDuringTheReportsIsActedOnInTheNextPass)
{
    TInviteQueue queue;
    queue.AddInvite(Entry(QStringLiteral("A")));
    queue.AddInvite(Entry(QStringLiteral("B")));
    // The window's Delete runs while the pass reports (the lock is not held then).
    EXPECT_EQ(Pass(queue, [&] { queue.MarkInviteToRemove(QStringLiteral("B")); }),
              QStringList({"A:U", "B:U"}));
    EXPECT_EQ(Ids(queue), QStringList({"A", "B"}));
    // The mark set during the first pass is still in place and takes effect now.
    EXPECT_EQ(Pass(queue), QStringList({"A:U", "B:D"}));
    EXPECT_EQ(Ids(queue), QStringList({"A"}));
}

TEST(InviteQueue, FindMarkAndDeleteLeaveOtherEntriesAlone)
{
    TInviteQueue queue;
    // On an empty queue a lookup returns -1, and marking or deleting does nothing.
    EXPECT_EQ(queue.FindInviteIndex(QStringLiteral("A")), -1);
    queue.MarkInviteToRemove(QStringLiteral("nobody"));
    queue.DeleteInviteAt(0);

    for (const char *id : {"A", "B", "a"})
        queue.AddInvite(Entry(QString::fromLatin1(id)));
    EXPECT_EQ(queue.FindInviteIndex(QStringLiteral("a")), 2); // ids compare exactly
    EXPECT_EQ(queue.FindInviteIndex(QStringLiteral("B")), 1);
    queue.MarkInviteToRemove(QStringLiteral("nobody"));
    // Indices below 0 or past the last entry are ignored.
    for (const int index : {-1, 3, 100})
        queue.DeleteInviteAt(index);
    EXPECT_EQ(Ids(queue), QStringList({"A", "B", "a"}));
    for (const TInviteInQueue &entry : queue.entries())
        EXPECT_FALSE(entry.ToRemove());

    queue.DeleteInviteAt(1);
    EXPECT_EQ(Ids(queue), QStringList({"A", "a"}));
}

// Ids are found through an index: it follows every removal, and an id given twice to
// AddInvite is found last by FindInviteIndex and first by MarkInviteToRemove.
TEST(InviteQueue, IdsAreFoundAfterRemovalsAndRepeats)
{
    TInviteQueue queue;
    for (const char *id : {"A", "B", "C", "D", "E"})
        queue.AddInvite(Entry(QString::fromLatin1(id)));
    queue.MarkInviteToRemove(QStringLiteral("B"));
    queue.MarkInviteToRemove(QStringLiteral("D"));
    Pass(queue);
    // After the pass B and D are gone, so index 0 holds A, and deleting it leaves C and E.
    queue.DeleteInviteAt(0);
    ASSERT_EQ(Ids(queue), QStringList({"C", "E"}));
    const struct
    {
        const char *id;
        int index;
    } found[] = {{"A", -1}, {"B", -1}, {"C", 0}, {"D", -1}, {"E", 1}};
    for (const auto &f : found)
        EXPECT_EQ(queue.FindInviteIndex(QString::fromLatin1(f.id)), f.index) << f.id;
    // AddOrRefresh returns true when it adds a new entry and false when it refreshes an existing
    // id in place.
    EXPECT_TRUE(queue.AddOrRefresh(Entry(QStringLiteral("B"))));
    EXPECT_FALSE(queue.AddOrRefresh(Entry(QStringLiteral("E"))));
    EXPECT_EQ(Ids(queue), QStringList({"C", "E", "B"}));

    // A second C, with 7 hours, goes to index 3 while the first C stays at 0.
    queue.AddInvite(Entry(QStringLiteral("C"), 7));
    EXPECT_EQ(queue.FindInviteIndex(QStringLiteral("C")), 3);
    queue.MarkInviteToRemove(QStringLiteral("C"));
    const std::vector<TInviteInQueue> entries = queue.entries();
    EXPECT_TRUE(entries[0].ToRemove());
    EXPECT_FALSE(entries[3].ToRemove());
    // The pass removes the first C, at index 0; the later C stays and is then found at 2.
    EXPECT_EQ(Pass(queue), QStringList({"C:D", "E:U", "B:U", "C:U"}));
    EXPECT_EQ(queue.FindInviteIndex(QStringLiteral("C")), 2);
    // clear also empties the id index.
    queue.clear();
    EXPECT_EQ(queue.FindInviteIndex(QStringLiteral("C")), -1);
}

TEST(InviteQueue, ListedAgainOnlyTheTimeLeftAndHoursChange)
{
    TInviteQueue queue;
    EXPECT_TRUE(queue.AddOrRefresh(Entry(QStringLiteral("A"), 1, QStringLiteral("1:10"))));
    TInviteInQueue again(QStringLiteral("A"), QStringLiteral("other code"),
                         QStringLiteral("other note"), QStringLiteral("999"),
                         QStringLiteral("later"), TDateTime(1.0), -1);
    again.setTimeLeft(QStringLiteral("-0:05"));
    // A known id is refreshed, not added, so the result is false.
    EXPECT_FALSE(queue.AddOrRefresh(again));

    ASSERT_EQ(queue.count(), 1);
    const TInviteInQueue known = queue.entries().front();
    EXPECT_EQ(known.timeLeft(), QStringLiteral("-0:05"));
    EXPECT_EQ(known.hoursLeft(), -1);
    EXPECT_EQ(known.code(), QStringLiteral("code-A"));
    EXPECT_EQ(known.note(), QStringLiteral("note A"));
    EXPECT_EQ(known.remoteIdFrom(), QStringLiteral("123456789"));
    // dtScad also stays as it was first listed.
    EXPECT_EQ(known.dtScad(), TDateTime(45000.5));

    // Removed and listed again: a new entry.
    queue.MarkInviteToRemove(QStringLiteral("A"));
    Pass(queue);
    // Once the pass has dropped A, the same id counts as new and keeps its own code.
    EXPECT_TRUE(queue.AddOrRefresh(again));
    EXPECT_EQ(queue.entries().front().code(), QStringLiteral("other code"));
}

} // namespace
} // namespace invitedesk
