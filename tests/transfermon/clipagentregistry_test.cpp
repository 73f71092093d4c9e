/*
 * Tests for the registry of connections on the agent pipe and for the clipboard file list.
 * Registry() builds a TConnectedIdsOnPipe by adding entries through GF_AddNewClientConnected.
 * Entries() turns the registry back into "peer/connection/app" strings, so each case compares
 * whole ordered lists. The cases cover finding a peer, removing one entry or all entries of a
 * connection, telling whether a ClipAgent is present, and the list's order and Clear().
 */
#include "support/qtprinters.h"
#include "transfermon/clipagentregistry.h"
#include "transfermon/clipfilelist.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace transfermon {
namespace {

// Registry entries written as "peer/connection/app", in order.
QStringList Entries(const TConnectedIdsOnPipe &ids)
{
    // The order of the registry is kept, so the removal cases also check that the surviving
    // entries do not move.
    QStringList entries;
    for (const TConnectedIdOnPipe &entry : ids)
        entries << QStringLiteral("%1/%2/%3")
                       .arg(entry.idRemote)
                       .arg(entry.idConnection)
                       .arg(entry.App);
    return entries;
}

TConnectedIdsOnPipe Registry(std::initializer_list<TConnectedIdOnPipe> entries)
{
    // Entries are added through the real add function, so every fixture built this way also checks
    // that each add reports success.
    TConnectedIdsOnPipe ids;
    for (const TConnectedIdOnPipe &entry : entries)
        EXPECT_TRUE(GF_AddNewClientConnected(ids, entry.idRemote, entry.idConnection, entry.App));
    return ids;
}

// The exact app name that GF_IsClipAgentConnected accepts, as the last test shows.
const QString kAgent = QStringLiteral("ClipAgent");

// p1 appears twice. Its first entry, connection 4, is the one found, not 6. The match is
// case-sensitive, so "P1" is not found. An absent peer, an empty peer and an empty registry all
// give -1.
TEST(ClipAgentRegistry, FindTakesTheFirstExactMatch)
{
    const TConnectedIdsOnPipe ids = Registry({{QStringLiteral("p1"), 4, kAgent},
                                              {QStringLiteral("p2"), 5, kAgent},
                                              {QStringLiteral("p1"), 6, kAgent}});
    const struct
    {
        QString peer;
        std::int32_t connection;
    } cases[] = {{QStringLiteral("p1"), 4},
                 {QStringLiteral("p2"), 5},
                 {QStringLiteral("P1"), -1},
                 {QStringLiteral("p3"), -1},
                 {QString(), -1}};
    for (const auto &c : cases)
        EXPECT_EQ(GF_FindClientConnection(ids, c.peer), c.connection) << c.peer.toStdString();
    EXPECT_EQ(GF_FindClientConnection({}, QStringLiteral("p1")), -1);
}

// Connection 7 appears twice, for a and for c. Without "all" only the first of them, a, goes. With
// "all" both go. An id that is not there leaves the registry unchanged either way.
TEST(ClipAgentRegistry, RemovingOneEntryOrEveryEntryOfAConnection)
{
    const struct
    {
        const char *name;
        std::int32_t connection;
        bool all;
        QStringList left;
    } cases[] = {
        {"the first of two occurrences", 7, false, {"b/8/ClipAgent", "c/7/Other"}},
        {"every occurrence when the connection ended", 7, true, {"b/8/ClipAgent"}},
        {"the middle one of three", 8, false, {"a/7/ClipAgent", "c/7/Other"}},
        {"an id that does not occur", 9, false, {"a/7/ClipAgent", "b/8/ClipAgent", "c/7/Other"}},
        {"an id that does not occur, all",
         9,
         true,
         {"a/7/ClipAgent", "b/8/ClipAgent", "c/7/Other"}},
    };
    for (const auto &c : cases) {
        // Each case builds a fresh registry, because removal changes it in place.
        TConnectedIdsOnPipe ids = Registry({{QStringLiteral("a"), 7, kAgent},
                                            {QStringLiteral("b"), 8, kAgent},
                                            {QStringLiteral("c"), 7, QStringLiteral("Other")}});
        if (c.all)
            GF_RemoveAllClientConnections(ids, c.connection);
        else
            GF_RemoveClientConnection(ids, c.connection);
        EXPECT_EQ(Entries(ids), c.left) << c.name;
    }
}

// Any other spelling fails, whether it differs in case or has a trailing blank. One ClipAgent
// entry among other apps is enough to count, and an empty registry never counts.
TEST(ClipAgentRegistry, OnlyTheExactNameCountsAsAClipboardAgent)
{
    const struct
    {
        QString app;
        bool agent;
    } cases[] = {{kAgent, true},
                 {QStringLiteral("clipagent"), false},
                 {QStringLiteral("ClipAgent "), false},
                 {QStringLiteral("Viewer"), false}};
    for (const auto &c : cases) {
        EXPECT_EQ(GF_IsClipAgentConnected(Registry({{QStringLiteral("p"), 1, c.app}})), c.agent)
            << c.app.toStdString();
    }
    EXPECT_FALSE(GF_IsClipAgentConnected({}));
    EXPECT_TRUE(GF_IsClipAgentConnected(Registry(
        {{QStringLiteral("p"), 1, kAgent}, {QStringLiteral("q"), 2, QStringLiteral("x")}})));
}

// Files stay in the order they were added. A size past 32 bits survives, and empty lastwrite and
// type are allowed. Clear() empties the PeerID as well as the files.
TEST(ClipFileList, KeepsTheOrderOfItsFilesAndClearsWhole)
{
    TFileClipBoardReceived files(QStringLiteral("peer"));
    files.SetFileInClipboard(QStringLiteral("1"), QStringLiteral("C:\\a.txt"), 10,
                             QStringLiteral("202403051407"), QStringLiteral("F"));
    files.SetFileInClipboard(QStringLiteral("2"), QStringLiteral("/b.bin"), 3'000'000'000LL,
                             QString(), QString());
    files.SetFileInClipboard(QStringLiteral("3"), QStringLiteral("c"), 1, QString(), QString());
    ASSERT_EQ(files.Values().size(), 3u);
    EXPECT_EQ(files.Values()[0].FileId(), QStringLiteral("1"));
    EXPECT_EQ(files.Values()[0].FileLastWrite(), QStringLiteral("202403051407"));
    EXPECT_EQ(files.Values()[1].FileSize(), 3'000'000'000LL);
    EXPECT_EQ(files.Values()[2].FileName(), QStringLiteral("c"));
    files.Clear();
    EXPECT_TRUE(files.PeerID().isEmpty());
    EXPECT_TRUE(files.Values().empty());
}

} // namespace
} // namespace transfermon
