// The chat window's scene: a host room for one peer and the shared "Controls" room for another;
// both greet the user, and each answers every message the user sends it.
#include "platform/system/json.h"
#include "scene.h"

#include <QDateTime>

namespace demomaster {

namespace {

// Both rooms are keyed by these peer ids: replies and greetings use them as sender, and received
// answers whichever of them the user wrote to.
const QString HostPeer = QStringLiteral("123456789");
const QString ControlPeer = QStringLiteral("555666777");

QString Now()
{
    // The chat's stamps carry the wall-clock time followed by Z.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + u'Z';
}

// Builds the RECEIVECHATMSG line for a message that arrives from the given peer. The room info
// names that peer as owner and only member, and each Now call stamps the time when the line is
// built.
QString ChatMessage(const QString &from, const QString &text)
{
    platform::JsonWriter json;
    json.beginObject();
    json.add(QStringLiteral("command"), QStringLiteral("RECEIVECHATMSG"));
    json.beginObject(QStringLiteral("msgtopeer"));
    json.add(QStringLiteral("time"), Now());
    json.add(QStringLiteral("text"), text);
    json.add(QStringLiteral("SenderPeer"), from);
    json.add(QStringLiteral("direction"), QStringLiteral("inbound"));
    json.beginObject(QStringLiteral("chatRoomInfo"));
    json.add(QStringLiteral("ownerAdmin"), from);
    json.add(QStringLiteral("startTime"), Now());
    json.beginArray(QStringLiteral("peers"));
    json.addValue(from);
    json.endArray();
    json.endObject();
    json.endObject();
    json.endObject();
    return json.text();
}

// Builds the OPENCHATROOM line; start passes "H" for the host room and "C" for the Controls room.
QString OpenRoom(const QString &peer, const QString &type)
{
    platform::JsonWriter json;
    json.beginObject();
    json.add(QStringLiteral("command"), QStringLiteral("OPENCHATROOM"));
    json.add(QStringLiteral("peer"), peer);
    json.add(QStringLiteral("Ctype"), type);
    json.endObject();
    return json.text();
}

class ChatScene : public Scene
{
public:
    QString program() const override { return QStringLiteral("talkpane"); }
    QStringList switches() const override { return {QStringLiteral("-id=987654321")}; }
    QString clientType() const override { return QStringLiteral("CLICHAT"); }

    // Opens both rooms first so that the greetings below have rooms to land in. Each delay is
    // counted from this call, not from the previous message, so the lines arrive at 0.6 s, 1.4 s
    // and 2.4 s.
    void start(SceneContext &context) override
    {
        context.note(QStringLiteral("chat scene: type in the window; each peer answers"));
        context.send(OpenRoom(HostPeer, QStringLiteral("H")));
        context.send(OpenRoom(ControlPeer, QStringLiteral("C")));
        context.after(600, [&context] {
            context.send(ChatMessage(ControlPeer, QStringLiteral("Controls are yours now.")));
        });
        context.after(1400, [&context] {
            context.send(ChatMessage(HostPeer, QStringLiteral("Hi! Can you see my screen?")));
        });
        context.after(2400, [&context] {
            context.send(
                ChatMessage(HostPeer, QStringLiteral("The report is in the shared folder.")));
        });
    }

    // Only SENDCHATMSG lines that name a receiver get an answer. Anything else, including lines
    // that are not JSON, is ignored.
    void received(SceneContext &context, const QString &line) override
    {
        platform::JsonReader message;
        if (!message.parse(line) ||
            message.value(QStringLiteral("$.command")) != QLatin1String("SENDCHATMSG"))
            return;
        const QString peer = message.value(QStringLiteral("$.msgtopeer.receiverPeer"));
        const QString text = message.value(QStringLiteral("$.msgtopeer.text"));
        if (peer.isEmpty())
            return;
        const QString reply = replyFor(peer, text);
        // Peer and reply are locals, so the lambda holds copies. The answer comes 900 ms later
        // from the peer the user wrote to.
        context.after(900, [&context, peer, reply] { context.send(ChatMessage(peer, reply)); });
    }

private:
    // Takes the templates in turn by the shared counter, for example the first message "hi" gets
    // 'Got it: "hi"', the second the Thanks line and the fourth starts over. Answers in the
    // Controls room get a "(controls) " prefix.
    QString replyFor(const QString &peer, const QString &text)
    {
        static const QStringList replies = {
            QStringLiteral("Got it: \"%1\""),
            QStringLiteral("Thanks! I'll look at \"%1\" right away."),
            QStringLiteral("OK. Anything else?"),
        };
        const QString reply = replies.at(m_replies++ % replies.size()).arg(text.trimmed());
        return peer == ControlPeer ? QStringLiteral("(controls) ") + reply : reply;
    }

    // Counts the replies of both rooms together, so the rotation does not restart per peer.
    int m_replies = 0;
};

} // namespace

} // namespace demomaster

// Registers the scene under the name "chat" for --scene.
DEMO_SCENE(chat, "talkpane: a host room and the Controls room, peers that answer",
           demomaster::ChatScene)
