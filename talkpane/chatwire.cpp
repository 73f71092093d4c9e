/*
 * Converts chat messages to and from the master's JSON. The builders write members into an object
 * the caller opens, and ReadReceivedChatMsg picks the msgtopeer object out of a JsonReader. Both
 * directions share one time format. Times go out as wall-clock digits with Z appended and come
 * back held in UTC with the same digits, so a round trip keeps the displayed time.
 */
#include "talkpane/chatwire.h"

#include "platform/system/json.h"

namespace talkpane {

QString ChatIsoTime(const QDateTime &wallClock)
{
    // There is no conversion to UTC: 14:07 local is written as 14:07...Z.
    return wallClock.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + u'Z';
}

QDateTime ParseChatIsoTime(const QString &text)
{
    QDateTime parsed = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!parsed.isValid())
        return ZeroChatTime();
    // An offset is applied: 14:00+02:00 gives 12:00. A time with no zone stays as written.
    if (parsed.timeSpec() != Qt::LocalTime)
        parsed = parsed.toUTC();
    // Held on the UTC clock, which skips no time: as a local time, a wall-clock time inside a
    // daylight-saving gap would be no valid time at all.
    return QDateTime(parsed.date(), parsed.time(), Qt::UTC);
}

QStringList ChatReceivers(const QStringList &participants, const QString &localPeerId)
{
    QStringList receivers;
    for (const QString &p : participants) {
        if (p != localPeerId)
            receivers.append(p);
    }
    return receivers;
}

void BuildSendChatMsg(platform::JsonWriter &json, const TChatMessage &cm)
{
    json.add(QStringLiteral("command"), QStringLiteral("SENDCHATMSG"));
    json.beginObject(QStringLiteral("msgtopeer"));
    json.add(QStringLiteral("time"), ChatIsoTime(cm.Time));
    json.add(QStringLiteral("text"), cm.Text);
    json.add(QStringLiteral("SenderPeer"), cm.SenderPeer);
    json.add(QStringLiteral("direction"), cm.Direction);
    json.add(QStringLiteral("receiverPeer"), cm.ReceiverPeer);
    json.add(QStringLiteral("forwardMsg"), cm.ForwardMsg);
    json.beginObject(QStringLiteral("chatRoomInfo"));
    json.add(QStringLiteral("ownerAdmin"), cm.ChatRoomInfo.OwnerAdmin);
    json.add(QStringLiteral("startTime"), ChatIsoTime(cm.ChatRoomInfo.StartTime));
    json.beginArray(QStringLiteral("peers"));
    for (const QString &peer : cm.ChatRoomInfo.Peers)
        json.addValue(peer);
    json.endArray();
    json.endObject();
    json.endObject();
}

void BuildWakeUpMe(platform::JsonWriter &json, quint64 windowHandle)
{
    json.add(QStringLiteral("command"), QStringLiteral("WAKEUPME"));
    json.add(QStringLiteral("handle"), QString::number(windowHandle));
}

TChatMessage ReadReceivedChatMsg(const platform::JsonReader &json)
{
    TChatMessage m;
    // Members are looked up by name, so their order in the message does not matter.
    const auto [time, text, senderPeer, direction, chatRoomInfo] =
        json.root()
            .member("msgtopeer")
            .members({"time", "text", "SenderPeer", "direction", "chatRoomInfo"});
    const auto read = [](const platform::JsonValue &member, QString &into) {
        if (member)
            into = member.text();
    };
    // An unreadable time becomes the zero time, not the current time; an absent one leaves m's
    // default.
    if (time)
        m.Time = ParseChatIsoTime(time.text());
    read(text, m.Text);
    read(senderPeer, m.SenderPeer);
    read(direction, m.Direction);
    if (chatRoomInfo) {
        const auto [ownerAdmin, startTime, peers] =
            chatRoomInfo.members({"ownerAdmin", "startTime", "peers"});
        read(ownerAdmin, m.ChatRoomInfo.OwnerAdmin);
        if (startTime)
            m.ChatRoomInfo.StartTime = ParseChatIsoTime(startTime.text());
        if (peers)
            m.ChatRoomInfo.setPeers(peers.strings());
    }
    return m;
}

} // namespace talkpane
