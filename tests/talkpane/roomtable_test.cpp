/*
 * Table-driven test of TRoomTable. Each Case is a script of openRoom and removePeer calls run on a
 * new table, and each answer is checked against the expected key and flags. A host open gives a
 * peer its own room, with keys counting up from 1. Control opens share a single room with key 0. A
 * remove takes the peer out of one room, reports whether that room went away, and gives key -1
 * when the peer is in no room.
 */
#include "talkpane/roomtable.h"

#include <gtest/gtest.h>

using namespace talkpane;

namespace {

// One call on the table and its expected answer.
struct Call
{
    enum Op
    {
        Host,
        Control,
        Remove
    } op;
    const char *peer;
    // This is the key the answer must carry. For a remove that finds nothing it is -1.
    int key;
    bool newRoom = false;  // open: a tab is due; remove: the room went away
    bool inserted = false; // open only
};

struct Case
{
    const char *name;
    std::vector<Call> calls;
};

class RoomTableScript : public testing::TestWithParam<Case>
{};

TEST_P(RoomTableScript, AnswersEachCall)
{
    TRoomTable table;
    // This counts the calls so that a failure message names the call that went wrong.
    int n = 0;
    for (const Call &c : GetParam().calls) {
        const QString peer = QString::fromUtf8(c.peer);
        if (c.op == Call::Remove) {
            const TRoomLeft left = table.removePeer(peer);
            EXPECT_EQ(left.key, c.key) << "call " << n;
            EXPECT_EQ(left.roomGone, c.newRoom) << "call " << n;
        } else {
            const TRoomOpened opened = table.openRoom(peer, c.op == Call::Host);
            EXPECT_EQ(opened.key, c.key) << "call " << n;
            EXPECT_EQ(opened.newRoom, c.newRoom) << "call " << n;
            EXPECT_EQ(opened.inserted, c.inserted) << "call " << n;
        }
        ++n;
    }
}

// Keys are never reused: reopening 111 after removing it gives key 4. Peers match without regard
// to case, but "straße" and "STRASSE" count as different peers. A host open for a peer already in
// the control room answers key 0 and opens nothing. A remove visits the control room before host
// rooms.
INSTANTIATE_TEST_SUITE_P(
    Table, RoomTableScript,
    testing::Values(
        Case{"HostKeysCountUp",
             {{Call::Host, "111", 1, true, true}, {Call::Host, "222", 2, true, true}}},
        Case{"KeysNeverReused",
             {{Call::Host, "111", 1, true, true},
              {Call::Host, "222", 2, true, true},
              {Call::Remove, "222", 2, true},
              {Call::Host, "333", 3, true, true},
              {Call::Remove, "111", 1, true},
              {Call::Host, "111", 4, true, true}}},
        Case{"SameHostPeerTwice",
             {{Call::Host, "111", 1, true, true}, {Call::Host, "111", 1, false, false}}},
        Case{"HostPeerIgnoresCase",
             {{Call::Host, "abc", 1, true, true}, {Call::Host, "ABC", 1, false, false}}},
        Case{"ControlRoomIsSharedAndKeyZero",
             {{Call::Control, "a", 0, true, true},
              {Call::Control, "b", 0, false, true},
              {Call::Control, "A", 0, false, false}}},
        Case{"ControlPeerGetsNoHostRoom",
             {{Call::Control, "a", 0, true, true}, {Call::Host, "a", 0, false, false}}},
        Case{"HostPeerMayAlsoSitInControl",
             {{Call::Host, "a", 1, true, true}, {Call::Control, "a", 0, true, true}}},
        Case{"ControlRoomComesBackAsZero",
             {{Call::Control, "a", 0, true, true},
              {Call::Remove, "a", 0, true},
              {Call::Control, "b", 0, true, true}}},
        Case{"RemoveKeepsRoomWithOthers",
             {{Call::Control, "a", 0, true, true},
              {Call::Control, "b", 0, false, true},
              {Call::Remove, "a", 0, false},
              {Call::Remove, "nobody", -1, false}}},
        Case{"RemoveIgnoresCase",
             {{Call::Host, "abc", 1, true, true},
              {Call::Control, "ÄÖ", 0, true, true},
              {Call::Remove, "ABC", 1, true},
              {Call::Host, "Abc", 2, true, true},
              {Call::Host, "äö", 0, false, false},
              {Call::Remove, "äÖ", 0, true},
              {Call::Remove, "äö", -1, false}}},
        Case{"CaseIsSimpleFolding",
             {{Call::Host, "straße", 1, true, true}, {Call::Host, "STRASSE", 2, true, true}}},
        Case{"RemoveTakesFirstRoomOnly",
             {{Call::Host, "a", 1, true, true},
              {Call::Control, "a", 0, true, true},
              {Call::Remove, "a", 0, true},
              {Call::Remove, "a", 1, true},
              {Call::Remove, "a", -1, false}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RoomTable, LookupsByKeyAndPeer)
{
    TRoomTable table;
    // On an empty table, a lookup answers key -1 with a null room.
    EXPECT_EQ(table.GetRoomFromKey(0).key, -1);
    EXPECT_EQ(table.GetRoomFromKey(0).room, nullptr);
    table.openRoom("h", true);
    table.openRoom("h", false);
    table.openRoom("c", false);
    // The second open of "h" was not a host open, so it joined the control room, which lists its
    // peers in order of joining.
    EXPECT_EQ(table.GetRoomFromKey(1).room->RoomType(), TRoomType::RT_Host);
    EXPECT_EQ(table.GetRoomFromKey(0).room->Participants(), QStringList({"h", "c"}));
    EXPECT_EQ(table.GetRoomFromPeer("H").key, 0); // the control room is visited first
    // Here keysHolding gives the control key before the host key.
    EXPECT_EQ(table.keysHolding("h"), QList<int>({0, 1}));
    EXPECT_EQ(table.GetRoomFromPeer("x").key, -1);
}

} // namespace
