/*
 * Drives room membership through table scripts of insert, remove and has calls, each with its
 * expected answer, then compares the final participant list. The scripts expect names matched
 * without case, duplicates refused and insertion order kept. A fresh room is built for each
 * script, so scripts share no members. Also checks that a default message starts with empty fields
 * at a fixed zero time, and that setPeers copies a list in order.
 */
#include "talkpane/chatmodel.h"

#include <gtest/gtest.h>

using namespace talkpane;

namespace {

// One step of a membership script: an operation on the room and what it must answer.
struct Step
{
    enum Op
    {
        Insert,
        Remove,
        Has
    } op;
    const char *id;
    bool expected;
};

struct Script
{
    // Becomes the test name suffix through the generator below, so only letters, digits and
    // underscores fit gtest's naming rules.
    const char *name;
    std::vector<Step> steps;
    QStringList finalParticipants;
};

class RoomMembership : public testing::TestWithParam<Script>
{};

TEST_P(RoomMembership, FollowsTheScript)
{
    TRoomChat room(TRoomType::RT_Host);
    int n = 0;
    for (const Step &s : GetParam().steps) {
        // Ids are UTF-8 C strings in the table.
        const QString id = QString::fromUtf8(s.id);
        bool got = false;
        switch (s.op) {
        case Step::Insert:
            got = room.InsertParticipant(id);
            break;
        case Step::Remove:
            got = room.RemoveParticipiant(id);
            break;
        case Step::Has:
            got = room.HasThisPartecipant(id);
            break;
        }
        // The step index and id point to the failing step in the output.
        EXPECT_EQ(got, s.expected) << "step " << n << " id " << s.id;
        ++n;
    }
    EXPECT_EQ(room.Participants(), GetParam().finalParticipants);
}

// EmptyRoom: both calls answer false. CaseIgnored: inserting AbC after abc is refused, and
// removing ABC removes abc. RemovingFirstPromotesSecond: removing unknown 9 answers false, leaving
// 2, 3.
INSTANTIATE_TEST_SUITE_P(
    Table, RoomMembership,
    testing::Values(Script{"EmptyRoom", {{Step::Has, "a", false}, {Step::Remove, "a", false}}, {}},
                    Script{"InsertKeepsOrderNoDuplicates",
                           {{Step::Insert, "B", true},
                            {Step::Insert, "A", true},
                            {Step::Has, "A", true},
                            {Step::Has, "B", true},
                            {Step::Insert, "A", false},
                            {Step::Insert, "B", false}},
                           {"B", "A"}},
                    Script{"CaseIgnored",
                           {{Step::Insert, "abc", true},
                            {Step::Has, "ABC", true},
                            {Step::Insert, "AbC", false},
                            {Step::Remove, "ABC", true},
                            {Step::Has, "abc", false}},
                           {}},
                    Script{"RemovingFirstPromotesSecond",
                           {{Step::Insert, "1", true},
                            {Step::Insert, "2", true},
                            {Step::Insert, "3", true},
                            {Step::Remove, "1", true},
                            {Step::Remove, "9", false}},
                           {"2", "3"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ChatMessage, StartsEmptyAtTheZeroTime)
{
    const TChatMessage m;
    EXPECT_TRUE(m.Text.isEmpty());
    EXPECT_TRUE(m.ForwardMsg.isEmpty());
    EXPECT_TRUE(m.ReceiverPeer.isEmpty());
    EXPECT_TRUE(m.Direction.isEmpty());
    // The default Time is expected to be midnight, 30 December 1899.
    EXPECT_EQ(m.Time, QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_TRUE(m.ChatRoomInfo.Peers.isEmpty());
}

TEST(ChatRoomInfo, SetPeersCopiesTheListInOrder)
{
    TChatRoomInfo info;
    info.setPeers({"c", "a", "b"});
    EXPECT_EQ(info.Peers, QStringList({"c", "a", "b"}));
    // An empty list clears Peers.
    info.setPeers({});
    EXPECT_TRUE(info.Peers.isEmpty());
}

} // namespace
