/*
 * Implements the pipe client and server on top of PipeConnection, which owns each socket and
 * passes received pieces and its closing to the handlers given here. The client holds at most one
 * connection, and m_open records that connected() was told, so that disconnected() follows it
 * once. The server watches its listening descriptor with a notifier and accepts in batches. It
 * checks credentials before making anything, and keeps each admitted client in m_clients by id.
 * Refusals go through RefusalTally, timed by m_clock, and a single-shot timer reports the counted
 * ones.
 */
#include "platform/ipc/localpipe.h"

#include <QPointer>

#include <algorithm>

namespace platform {

namespace {

// The longest connectToServer waits for the server, 2000 ms, passed to ConnectAbstract.
constexpr int kConnectTimeoutMs = 2000;

// Callers may pass no error; the text is then dropped.
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// The line end is added before encoding, so with "\r\n" the text "ok" goes out as the four bytes
// o, k, CR, LF; an empty line end sends the text alone.
QByteArray lineBytes(const QString &text, const QString &eol)
{
    return (text + eol).toUtf8();
}

} // namespace

// --- client ---------------------------------------------------------------------------------

PipeClient::PipeClient(QObject *parent)
    : QObject(parent)
    , m_eol(QStringLiteral("\r\n"))
{}

PipeClient::~PipeClient() {}

void PipeClient::setEol(const QString &eol)
{
    m_eol = eol;
    // An open connection switches framing at once; setSplitLines makes a new framer only when the
    // mode changes, and that drops bytes held for an unfinished piece.
    if (m_connection)
        m_connection->setSplitLines(!eol.isEmpty());
}

bool PipeClient::connectToServer(QString *error)
{
    // Tearing the old connection down first emits disconnected() if it was open.
    if (m_connection)
        disconnectFromServer();
    // The old server's credentials go, so a failed attempt leaves serverCredentials() empty.
    m_server.reset();
    SocketFd socket = ConnectAbstract(m_pipeName, kConnectTimeoutMs, error);
    if (!socket.isValid())
        return false;
    // Stored even when empty; serverProcessId() then stays empty.
    m_server = readPeerCredentials(socket.get());
    // The connection is a child of this client, and its closed handler leads to onClosed.
    m_connection.reset(new PipeConnection(
        std::move(socket), !m_eol.isEmpty(),
        {[this](const QByteArray &bytes, bool eol) { Q_EMIT dataIn(bytes, eol); },
         [this](const QString &) { onClosed(); }},
        this));
    // Set before connected(), so that its slots see isConnected() true and may send at once.
    m_open = true;
    Q_EMIT connected();
    // A slot of connected() may have disconnected, or the peer may have hung up meanwhile.
    if (!isConnected()) {
        setError(error, QStringLiteral("connection closed while it was being set up"));
        return false;
    }
    return true;
}

void PipeClient::disconnectFromServer()
{
    // DeletePipeConnection frees the object from the event loop, since this may run inside one of
    // its handlers.
    m_connection.reset(); // closed at once: it says no more
    if (m_open) {
        m_open = false;
        Q_EMIT disconnected();
    }
}

bool PipeClient::isConnected() const
{
    // A failed write closes the connection before onClosed clears m_open, so both are checked.
    return m_open && m_connection && m_connection->isOpen();
}

bool PipeClient::sendLine(const QString &text, QString *error)
{
    return write(lineBytes(text, m_eol), error);
}

bool PipeClient::write(const QByteArray &bytes, QString *error)
{
    if (!isConnected()) {
        setError(error, QStringLiteral("pipe not connected"));
        return false;
    }
    return m_connection->write(bytes, error);
}

std::optional<qint64> PipeClient::serverProcessId() const
{
    if (!isConnected() || !m_server)
        return std::nullopt;
    return m_server->pid;
}

qsizetype PipeClient::bufferedBytes() const
{
    return m_connection ? m_connection->bufferedBytes() : 0;
}

qintptr PipeClient::socketDescriptor() const
{
    return m_connection ? m_connection->descriptor() : -1;
}

void PipeClient::onClosed()
{
    // Keeps disconnected() to one per connected().
    if (!m_open)
        return;
    m_open = false;
    Q_EMIT disconnected();
}

// --- server ---------------------------------------------------------------------------------

PipeServer::PipeServer(QObject *parent)
    : QObject(parent)
    , m_eol(QStringLiteral("\r\n"))
{
    // Single-shot: stallAccepting restarts it on each new failure, so retries last only while
    // accepting fails.
    m_acceptRetry.setSingleShot(true);
    m_acceptRetry.setInterval(kAcceptRetryMs);
    connect(&m_acceptRetry, &QTimer::timeout, this, [this] {
        // close() may have dropped the notifier since the timer was started.
        if (!m_acceptable)
            return;
        m_acceptable->setEnabled(true);
        acceptPending();
    });
    // Refusal times are milliseconds of m_clock, turned into wall time only when reported.
    m_clock.start();
    m_refusalReport.setSingleShot(true);
    connect(&m_refusalReport, &QTimer::timeout, this, &PipeServer::reportCountedRefusals);
}

void PipeServer::setRefusalInterval(int ms)
{
    // Counts not yet reported are discarded, and the pending report, timed for the old tally, is
    // stopped.
    m_refusals = RefusalTally(ms);
    m_refusalReport.stop();
}

PipeServer::~PipeServer()
{
    // Clients go first, each connection closed now and deleted later.
    m_clients.clear();
    close();
}

bool PipeServer::listen(const QString &name, QString *error, int *code)
{
    // Only the previous listener goes; clients already connected stay.
    close();
    SocketFd listener = ListenAbstract(name, error, code);
    if (!listener.isValid())
        return false;
    m_listener = std::move(listener);
    m_name = name;
    m_acceptable = std::make_unique<QSocketNotifier>(m_listener.get(), QSocketNotifier::Read);
    connect(m_acceptable.get(), &QSocketNotifier::activated, this, &PipeServer::acceptPending);
    return true;
}

void PipeServer::close()
{
    m_acceptRetry.stop();
    m_acceptStalled = false;
    m_acceptable.reset(); // before the descriptor it watches
    m_listener.reset();
}

QList<int> PipeServer::connectionIds() const
{
    QList<int> ids;
    // Ascending, as std::map keeps its keys.
    for (const auto &[id, client] : m_clients)
        ids << id;
    return ids;
}

std::optional<PeerCredentials> PipeServer::clientCredentials(int id) const
{
    const auto it = m_clients.find(id);
    if (it == m_clients.end())
        return std::nullopt;
    return it->second.credentials;
}

std::optional<qint64> PipeServer::clientProcessId(int id) const
{
    const auto cred = clientCredentials(id);
    return cred ? std::optional<qint64>(cred->pid) : std::nullopt;
}

std::optional<uint> PipeServer::clientUserId(int id) const
{
    const auto cred = clientCredentials(id);
    return cred ? std::optional<uint>(cred->uid) : std::nullopt;
}

std::optional<qintptr> PipeServer::socketDescriptor(int id) const
{
    const auto it = m_clients.find(id);
    if (it == m_clients.end())
        return std::nullopt;
    return it->second.connection->descriptor();
}

bool PipeServer::sendLine(int id, const QString &text, QString *error)
{
    return write(id, lineBytes(text, m_eol), error);
}

bool PipeServer::write(int id, const QByteArray &bytes, QString *error)
{
    const auto it = m_clients.find(id);
    if (it == m_clients.end()) {
        setError(error, QStringLiteral("no connection %1").arg(id));
        return false;
    }
    // A client that does not read must not make this process grow without bound.
    if (it->second.connection->unsentBytes() > kMaxUnsentBytes) {
        // Checked before the new bytes are queued, so only a client that already has more than
        // kMaxUnsentBytes waiting is dropped.
        const QString reason =
            QStringLiteral("more than %1 bytes wait to be sent, the client does not read")
                .arg(kMaxUnsentBytes);
        setError(error, reason);
        // clientDisconnected is queued here, so clientDropped, emitted directly, reaches slots
        // first.
        disconnectClient(id);
        Q_EMIT clientDropped(id, reason);
        return false;
    }
    // A failed write closes the connection, which drops the client.
    return it->second.connection->write(bytes, error);
}

void PipeServer::disconnectClient(int id)
{
    const auto it = m_clients.find(id);
    if (it == m_clients.end())
        return;
    // Erasing closes the connection through DeletePipeConnection without its closed handler, so
    // dropClient never runs for this id.
    m_clients.erase(it);
    // Reported from the loop, as for a peer that hangs up, never inside the caller's handler.
    QMetaObject::invokeMethod(
        this, [this, id] { Q_EMIT clientDisconnected(id); }, Qt::QueuedConnection);
}

void PipeServer::disconnectAll()
{
    // Iterates over a copy of the ids, since each call erases from m_clients.
    for (const int id : connectionIds())
        disconnectClient(id);
}

void PipeServer::acceptPending()
{
    // A slot of clientConnected may delete the server or close the listener; either ends the
    // batch.
    QPointer<PipeServer> self(this);
    // A bounded batch: under a flood of connections the loop still gets its turn (the notifier
    // wakes again while more wait).
    for (int taken = 0; taken < kAcceptBatch && self && m_listener.isValid(); ++taken) {
        int error = 0;
        SocketFd socket = AcceptPending(m_listener, &error);
        if (!socket.isValid()) {
            // Zero means nothing more waits; any other error stalls accepting.
            if (error != 0)
                stallAccepting(error);
            break;
        }
        // A successful accept ends a stall, so a later stall is told again.
        m_acceptStalled = false;
        const auto cred = readPeerCredentials(socket.get());
        // A refused socket closes as it leaves scope, and still counts toward the batch.
        if (!admit(cred))
            continue; // closed here, before anything exists for it
        // Refusals told by clientRefused take ids too, so served ids can skip numbers.
        const int id = m_nextId++;
        PipeConnectionPtr connection(new PipeConnection(
            std::move(socket), !m_eol.isEmpty(),
            {[this, id](const QByteArray &bytes, bool eol) { Q_EMIT dataIn(id, bytes, eol); },
             [this, id](const QString &) { dropClient(id); }},
            this));
        // admit() returned true, so cred holds a value.
        m_clients.emplace(id, Client{std::move(connection), *cred});
        Q_EMIT clientConnected(id);
    }
}

bool PipeServer::admit(const std::optional<PeerCredentials> &peer)
{
    // No credentials is always a refusal; otherwise the peer check, when set, decides.
    if (peer && (!m_peerCheck || m_peerCheck(*peer)))
        return true;
    const qint64 now = m_clock.elapsed();
    // When record says so the refusal is told alone; otherwise it was counted and a report is
    // scheduled unless one is pending. Unreadable peers are tallied under no user.
    if (m_refusals.record(peer ? RefusalTally::User(peer->uid) : std::nullopt, now)) {
        Q_EMIT clientRefused(m_nextId++, peer);
    } else if (!m_refusalReport.isActive()) {
        scheduleRefusalReport(now);
    }
    return false;
}

void PipeServer::scheduleRefusalReport(qint64 now)
{
    // Nothing counted, no timer; a due time already past fires after 0 ms.
    if (const std::optional<qint64> due = m_refusals.nextDueMs())
        m_refusalReport.start(int(std::max<qint64>(0, *due - now)));
}

void PipeServer::reportCountedRefusals()
{
    // A slot may delete the server; the remaining counts then go unreported.
    QPointer<PipeServer> self(this);
    const qint64 now = m_clock.elapsed();
    // One wall time for every count of a report: sinceMs 1000 with now 61000 gives 60 seconds
    // before wallNow.
    const QDateTime wallNow = QDateTime::currentDateTime();
    for (const RefusalTally::Count &count : m_refusals.takeDue(now)) {
        Q_EMIT refusalsCounted({count.user, count.refused, wallNow.addMSecs(count.sinceMs - now)});
        if (!self)
            return;
    }
    // Counts not yet due get the next report.
    scheduleRefusalReport(now);
}

void PipeServer::stallAccepting(int error)
{
    // The connection stays queued in the kernel while the listener would wake at once again.
    m_acceptable->setEnabled(false);
    m_acceptRetry.start();
    // The retry runs on each stall, but the signal comes once.
    if (m_acceptStalled)
        return;
    m_acceptStalled = true;
    Q_EMIT acceptStalled(QStringLiteral("cannot accept a connection (%1), trying again every %2 ms")
                             .arg(SocketErrorText(error))
                             .arg(kAcceptRetryMs));
}

void PipeServer::dropClient(int id)
{
    const auto it = m_clients.find(id);
    if (it == m_clients.end())
        return;
    // Reached from the connection's closed handler, so clientDisconnected is emitted at once.
    m_clients.erase(it);
    Q_EMIT clientDisconnected(id);
}

} // namespace platform
