#pragma once
// Local pipes: a stream socket in the abstract Unix namespace named exactly as the pipe.
//
// PipeClient connects to one server; PipeServer serves any number of clients, each known by an
// integer connection id (from 1, never reused by one server). Text travels as UTF-8. With a
// line end set (CR LF by default) every sent text is followed by it, and received bytes are
// buffered until LF, one CR before it dropped: each line arrives whole as one dataIn with eol
// true, as the bytes that were sent (platform::decodeUtf8 makes text of them), so a character
// split across two reads survives. With an empty line end, texts go out as they are and every
// arrival is handed on as it came (eol false), held back only to keep a character whole.
//
// Both objects belong to the thread that created them (the main thread in the programs) and raise
// every signal there. Writes never block and never raise SIGPIPE: a write to a closed peer fails
// and says so. A peer whose credentials (pid, uid) cannot be read is refused: the client's
// serverProcessId() is then empty.
//
// The server checks each peer where it accepts the connection: one whose credentials cannot be
// read, or that the owner's peer check refuses, is closed at once, before anything is made for
// it, so a flood of refused connections costs little and leaves nothing behind. Refusals are
// told per peer user: the first on its own (clientRefused), those that follow counted and told
// at most once per refusal interval (refusalsCounted).
//
// The server stands up to its clients: a client that leaves more than kMaxUnsentBytes unread is
// dropped at the next write to it (clientDropped says why), and when a connection cannot be
// accepted (out of descriptors) the server says so once (acceptStalled) and tries again every
// kAcceptRetryMs instead of waking at once, until connections are taken again. It accepts at
// most kAcceptBatch connections before the event loop has its turn again.

#include "platform/ipc/peercred.h"
#include "platform/ipc/pipeconnection.h"
#include "platform/ipc/refusaltally.h"
#include "platform/ipc/unixsocket.h"

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace platform {

using PipeConnectionPtr = std::unique_ptr<PipeConnection, DeletePipeConnection>;

class PipeClient : public QObject
{
    Q_OBJECT
public:
    explicit PipeClient(QObject *parent = nullptr);
    ~PipeClient() override;

    void setPipeName(const QString &name) { m_pipeName = name; }
    QString pipeName() const { return m_pipeName; }
    void setEol(const QString &eol);
    QString eol() const { return m_eol; }

    // Connects, waiting at most two seconds. On success connected() has been emitted (and its
    // direct slots have run) before this returns; the result is whether the connection is still
    // open after them. An open connection is closed first.
    bool connectToServer(QString *error = nullptr);
    void disconnectFromServer();
    bool isConnected() const;

    // Writes text + line end. False, with the reason, when not connected or the write failed.
    bool sendLine(const QString &text, QString *error = nullptr);
    // Writes bytes as they are.
    bool write(const QByteArray &bytes, QString *error = nullptr);

    // The server process of the current connection; empty when not connected or unreadable.
    std::optional<qint64> serverProcessId() const;
    std::optional<PeerCredentials> serverCredentials() const { return m_server; }

    // Bytes received but not yet handed on (part of a line).
    qsizetype bufferedBytes() const;
    // The connection's socket, for what the object does not cover (queue sizes in tests); -1
    // when not connected.
    qintptr socketDescriptor() const;

Q_SIGNALS:
    void connected();
    void dataIn(const QByteArray &bytes, bool eol);
    void disconnected();

private:
    void onClosed();

    PipeConnectionPtr m_connection;
    QString m_pipeName;
    QString m_eol;
    std::optional<PeerCredentials> m_server;
    bool m_open = false;
};

class PipeServer : public QObject
{
    Q_OBJECT
public:
    static constexpr qsizetype kMaxUnsentBytes = 4 * 1024 * 1024;
    static constexpr int kAcceptRetryMs = 200;
    static constexpr int kAcceptBatch = 64;

    // Whether a connecting peer may be served.
    using PeerCheck = std::function<bool(const PeerCredentials &peer)>;

    // Further refusals of one peer user, counted since the line about it.
    struct RefusalCount
    {
        std::optional<uint> uid; // nothing: peers whose credentials could not be read
        qint64 refused = 0;
        QDateTime since; // the first one counted
    };

    explicit PipeServer(QObject *parent = nullptr);
    ~PipeServer() override;

    // Applies to connections made afterwards.
    void setEol(const QString &eol) { m_eol = eol; }
    QString eol() const { return m_eol; }
    // Applies to connections accepted afterwards; without one every peer whose credentials can
    // be read is served.
    void setPeerCheck(PeerCheck check) { m_peerCheck = std::move(check); }
    // How often counted refusals of one user are told at most; RefusalTally's interval by default.
    void setRefusalInterval(int ms);

    // False, with the reason (and its errno value in code), when the name cannot be had.
    bool listen(const QString &name, QString *error = nullptr, int *code = nullptr);
    // Stops listening; open connections stay.
    void close();
    bool isListening() const { return m_listener.isValid(); }
    QString pipeName() const { return m_name; }

    int connectionCount() const { return int(m_clients.size()); }
    QList<int> connectionIds() const;
    bool hasConnection(int id) const { return m_clients.count(id) > 0; }
    std::optional<PeerCredentials> clientCredentials(int id) const;
    std::optional<qint64> clientProcessId(int id) const;
    std::optional<uint> clientUserId(int id) const;
    // The connection's socket, for what the object does not cover (queue sizes in tests).
    std::optional<qintptr> socketDescriptor(int id) const;

    bool sendLine(int id, const QString &text, QString *error = nullptr);
    bool write(int id, const QByteArray &bytes, QString *error = nullptr);
    // Closes one connection; clientDisconnected follows from the event loop.
    void disconnectClient(int id);
    void disconnectAll();

Q_SIGNALS:
    void clientConnected(int id);
    void dataIn(int id, const QByteArray &bytes, bool eol);
    void clientDisconnected(int id);
    // A connection refused before clientConnected, the first of its peer's user for a while: id
    // is its number (ids of the connections served skip it), peer nothing when the credentials
    // could not be read.
    void clientRefused(int id, const std::optional<platform::PeerCredentials> &peer);
    // Refusals of one user after the one told by clientRefused; at most once per interval a user.
    void refusalsCounted(const platform::PipeServer::RefusalCount &count);
    // The server ended a connection of a client that misbehaved; clientDisconnected follows.
    void clientDropped(int id, const QString &reason);
    // Connections cannot be accepted for now; once until one is accepted again.
    void acceptStalled(const QString &reason);

private:
    struct Client
    {
        PipeConnectionPtr connection;
        PeerCredentials credentials;
    };
    void acceptPending();
    // Whether the connection may be served; a refusal is told or counted.
    bool admit(const std::optional<PeerCredentials> &peer);
    void reportCountedRefusals();
    // The report of counted refusals at its time, when any are counted.
    void scheduleRefusalReport(qint64 now);
    void stallAccepting(int error);
    void dropClient(int id);

    SocketFd m_listener;
    std::unique_ptr<QSocketNotifier> m_acceptable;
    QTimer m_acceptRetry;
    bool m_acceptStalled = false;
    QString m_name;
    QString m_eol;
    std::map<int, Client> m_clients;
    int m_nextId = 1;
    PeerCheck m_peerCheck;
    RefusalTally m_refusals;
    QElapsedTimer m_clock; // the tally's time
    QTimer m_refusalReport;
};

} // namespace platform
