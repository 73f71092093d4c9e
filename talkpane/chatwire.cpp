#include "talkpane/chatwire.h"

#include "platform/system/json.h"

namespace talkpane {

QString ChatIsoTime(const QDateTime &wallClock)
{
    return wallClock.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + u'Z';
}

QDateTime ParseChatIsoTime(const QString &text)
{
    QDateTime parsed = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!parsed.isValid())
        return ZeroChatTime();
    if (parsed.timeSpec() != Qt::LocalTime)
        parsed = parsed.toUTC();
    return QDateTime(parsed.date(), parsed.time());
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
    const auto read = [&json](const QString &path, QString &into) {
        if (json.hasPath(path))
            into = json.value(path);
    };
    if (json.hasPath(QStringLiteral("$.msgtopeer.time")))
        m.Time = ParseChatIsoTime(json.value(QStringLiteral("$.msgtopeer.time")));
    read(QStringLiteral("$.msgtopeer.text"), m.Text);
    read(QStringLiteral("$.msgtopeer.SenderPeer"), m.SenderPeer);
    read(QStringLiteral("$.msgtopeer.direction"), m.Direction);
    if (json.hasPath(QStringLiteral("$.msgtopeer.chatRoomInfo"))) {
        read(QStringLiteral("$.msgtopeer.chatRoomInfo.ownerAdmin"), m.ChatRoomInfo.OwnerAdmin);
        const QString start = QStringLiteral("$.msgtopeer.chatRoomInfo.startTime");
        if (json.hasPath(start))
            m.ChatRoomInfo.StartTime = ParseChatIsoTime(json.value(start));
        const QString peers = QStringLiteral("$.msgtopeer.chatRoomInfo.peers");
        if (json.hasPath(peers))
            m.ChatRoomInfo.setPeers(json.strings(peers));
    }
    return m;
}

} // namespace talkpane
