/*
 * Wraps a PipeClient and a JSON framer. Incoming bytes are decoded from UTF-8 and fed to the
 * framer, and each object the framer returns is appended to received. The wait helpers pump the
 * event loop through PumpUntil with a long or a short bound.
 */
#include "support/inprocessagent.h"

#include "platform/system/utf8.h"
#include "support/qtwait.h"

namespace {
constexpr int kWaitMs = 5000;
constexpr int kQuietMs = 300;
} // namespace

InProcessAgent::InProcessAgent(const QString &pipeName)
{
    m_pipe.setPipeName(pipeName);
    m_pipe.setEol(QString());
    QObject::connect(&m_pipe, &platform::PipeClient::dataIn, [this](const QByteArray &bytes, bool) {
        received += m_framer.feed(platform::decodeUtf8(bytes)).objects;
    });
}

QString InProcessAgent::message(int count)
{
    PumpUntil([&] { return received.size() >= count; }, kWaitMs);
    // value() gives an empty string when fewer than count messages came, and also when count is 0
    // or below.
    return received.value(count - 1);
}

bool InProcessAgent::sendAlone(const QString &text)
{
    // The descriptor is taken before the write, and the wait ends once UnreadByPeer reports
    // nothing left unread on it.
    const qintptr fd = m_pipe.socketDescriptor();
    send(text);
    return PumpUntil([&] { return UnreadByPeer(fd) == 0; }, kWaitMs);
}

bool InProcessAgent::gone()
{
    return PumpUntil([&] { return !m_pipe.isConnected(); }, kWaitMs);
}

bool InProcessAgent::quietAfter(int count)
{
    // Succeeds only when the short wait runs out. A new message or a closed pipe ends the wait
    // early and fails, and the pipe must still be open at the end.
    return !PumpUntil([&] { return received.size() > count || !m_pipe.isConnected(); }, kQuietMs) &&
           m_pipe.isConnected();
}

QString InProcessAgent::IAmThis(const QString &peer, const QString &app)
{
    return QStringLiteral(R"({"command":"IAMTHIS","PeerID":"%1","App":"%2"})").arg(peer, app);
}
