/*
 * Tests the chat wire helpers: ISO time text in both directions, the receiver list, and the JSON
 * commands exchanged with the master. The Build functions are called between the caller's
 * beginObject and endObject, so their members land inside the caller's object. ReadReceivedChatMsg
 * takes a JsonReader that has already parsed a line. Text that cannot be parsed as a time comes
 * back as ZeroChatTime, not as an error.
 */
#include "platform/system/json.h"
#include "support/scopedenv.h"
#include "talkpane/chatwire.h"

#include <gtest/gtest.h>

using namespace talkpane;

namespace {

TEST(ChatWire, IsoTimeKeepsTheWallClock)
{
    // The time has no zone, yet the expected text ends in Z: the formatter writes the wall clock
    // as it is and only appends the suffix.
    const QDateTime t(QDate(2024, 3, 5), QTime(14, 7, 9, 123));
    EXPECT_EQ(ChatIsoTime(t), "2024-03-05T14:07:09.123Z");
    EXPECT_EQ(ParseChatIsoTime("2024-03-05T14:07:09.123Z"), t);
    // An offset is folded back into the wall clock: 16:07 at +02:00 gives 14:07, the same value as
    // the Z form.
    EXPECT_EQ(ParseChatIsoTime("2024-03-05T16:07:09.123+02:00"), t);
    // Text with no zone suffix and no milliseconds still parses, and the milliseconds become zero.
    EXPECT_EQ(ParseChatIsoTime("2024-03-05T14:07:09"),
              QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    // An out-of-range date, a word and a bare epoch number all have to give ZeroChatTime.
    for (const char *bad : {"", "yesterday", "2024-13-45T99:00:00Z", "1709647629"})
        EXPECT_EQ(ParseChatIsoTime(bad), ZeroChatTime()) << bad;
}

TEST(ChatWire, IsoTimeThatTheLocalClockSkipsKeepsItsWallClock)
{
    // 02:30 does not exist on the local clock that day: the clocks went from 02:00 to 03:00.
    const ScopedEnv zone("TZ", QByteArray("Europe/Berlin"));
    // Both spellings name 02:30 with no offset (04:30 at +02:00 is 02:30). The parsed value must
    // keep that date and time even in a zone that skips it, and must format back to the same text.
    for (const char *text : {"2024-03-31T02:30:00.000Z", "2024-03-31T04:30:00+02:00"}) {
        const QDateTime t = ParseChatIsoTime(text);
        EXPECT_TRUE(t.isValid()) << text;
        EXPECT_EQ(t.date(), QDate(2024, 3, 31)) << text;
        EXPECT_EQ(t.time(), QTime(2, 30)) << text;
        EXPECT_EQ(ChatIsoTime(t), "2024-03-31T02:30:00.000Z") << text;
    }
}

TEST(ChatWire, ReceiversAreEveryoneButMeInOrder)
{
    // Only the entries equal to the given peer are dropped, and the rest keep their order.
    EXPECT_EQ(ChatReceivers({"A", "me", "B", "C"}, "me"), QStringList({"A", "B", "C"}));
    EXPECT_EQ(ChatReceivers({"me"}, "me"), QStringList());
    EXPECT_EQ(ChatReceivers({"ME"}, "me"), QStringList({"ME"})); // exact comparison
}

TEST(ChatWire, SendChatMsgMembersInOrderAllStrings)
{
    TChatMessage cm;
    cm.Time = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 5));
    // The quote, backslash and newline have to be escaped in the output, while the slash is left
    // as it is.
    cm.Text = "say \"hi\" / \\ \n next";
    cm.SenderPeer = "me";
    cm.Direction = "outbound";
    cm.ReceiverPeer = "A";
    cm.ChatRoomInfo.OwnerAdmin = "me";
    cm.ChatRoomInfo.StartTime = cm.Time;
    cm.ChatRoomInfo.setPeers({"A", "me"});
    platform::JsonWriter json;
    json.beginObject();
    BuildSendChatMsg(json, cm);
    json.endObject();
    // Members appear in a fixed order, and every value is a string. forwardMsg is written as an
    // empty string even though it is never set. Milliseconds are zero-padded to three digits (5
    // becomes 005).
    EXPECT_EQ(json.text(),
              R"({"command":"SENDCHATMSG","msgtopeer":{"time":"2024-03-05T14:07:09.005Z",)"
              R"("text":"say \"hi\" / \\ \n next","SenderPeer":"me","direction":"outbound",)"
              R"("receiverPeer":"A","forwardMsg":"","chatRoomInfo":{"ownerAdmin":"me",)"
              R"("startTime":"2024-03-05T14:07:09.005Z","peers":["A","me"]}}})");
    // The newline in the text is escaped, so the whole command stays on one line.
    EXPECT_FALSE(json.text().contains(u'\n'));
}

TEST(ChatWire, WakeUpMeCarriesTheHandleInDecimal)
{
    platform::JsonWriter json;
    json.beginObject();
    // The handle is written as a decimal string, not as a JSON number.
    BuildWakeUpMe(json, 18874375);
    json.endObject();
    EXPECT_EQ(json.text(), R"({"command":"WAKEUPME","handle":"18874375"})");
}

TEST(ChatWire, ReceivedMessageReadsWhatIsThere)
{
    platform::JsonReader json;
    // A startTime that cannot be parsed becomes ZeroChatTime, while the other members are still
    // read.
    ASSERT_TRUE(
        json.parse(R"({"command":"RECEIVECHATMSG","msgtopeer":{"time":"2024-03-05T14:07:09.000Z",)"
                   R"("text":"<b>x</b>","SenderPeer":"123","direction":"inbound","chatRoomInfo":)"
                   R"({"ownerAdmin":"123","startTime":"bad","peers":["123","me"]}}})"));
    const TChatMessage m = ReadReceivedChatMsg(json);
    EXPECT_EQ(m.Time, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    EXPECT_EQ(m.Text, "<b>x</b>");
    EXPECT_EQ(m.SenderPeer, "123");
    EXPECT_EQ(m.Direction, "inbound");
    EXPECT_EQ(m.ChatRoomInfo.OwnerAdmin, "123");
    EXPECT_EQ(m.ChatRoomInfo.StartTime, ZeroChatTime());
    EXPECT_EQ(m.ChatRoomInfo.Peers, QStringList({"123", "me"}));

    // A msgtopeer holding only text is accepted. Absent members read as empty strings, and an
    // absent time reads as ZeroChatTime.
    ASSERT_TRUE(json.parse(R"({"command":"RECEIVECHATMSG","msgtopeer":{"text":"t"}})"));
    const TChatMessage bare = ReadReceivedChatMsg(json);
    EXPECT_EQ(bare.Text, "t");
    EXPECT_TRUE(bare.SenderPeer.isEmpty());
    EXPECT_EQ(bare.Time, ZeroChatTime());
}

} // namespace
