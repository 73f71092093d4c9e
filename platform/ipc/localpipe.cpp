#include "platform/ipc/localpipe.h"

#include "platform/ipc/lineframer.h"

#include <QDeadlineTimer>
#include <QPointer>

#include <csignal>
#include <mutex>

namespace platform {

namespace {

constexpr int kConnectTimeoutMs = 2000;

// A write to a peer that has gone must fail with EPIPE, not end the process.
void ignoreSigpipe()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction current
        {};
        if (::sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
            struct sigaction ignore
            {};
            ignore.sa_handler = SIG_IGN;
            sigemptyset(&ignore.sa_mask);
            ::sigaction(SIGPIPE, &ignore, nullptr);
        }
    });
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// Hands the bytes to the kernel now, so a closed peer shows up as a failed write here.
bool writeNow(QLocalSocket &socket, const QByteArray &bytes, QString *error)
{
    if (socket.state() != QLocalSocket::ConnectedState) {
        setError(error, QStringLiteral("pipe not connected"));
        return false;
    }
    if (socket.write(bytes) != bytes.size()) {
        setError(error, socket.errorString());
        return false;
    }
    socket.flush();
    if (socket.state() != QLocalSocket::ConnectedState) {
        setError(error, socket.errorString());
        return false;
    }
    return true;
}

QByteArray lineBytes(const QString &text, const QString &eol)
{
    return (text + eol).toUtf8();
}

} // namespace

// --- client ---------------------------------------------------------------------------------

PipeClient::PipeClient(QObject *parent)
    : QObject(parent)
    , m_socket(this)
    , m_eol(QStringLiteral("\r\n"))
    , m_framer(std::make_unique<LineFramer>(true))
{
    ignoreSigpipe();
    m_socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    connect(&m_socket, &QLocalSocket::readyRead, this, &PipeClient::readAvailable);
    connect(&m_socket, &QLocalSocket::disconnected, this, &PipeClient::onSocketDisconnected);
}

PipeClient::~PipeClient()
{
    QObject::disconnect(&m_socket, nullptr, this, nullptr);
    m_socket.abort();
}

void PipeClient::setEol(const QString &eol)
{
    m_eol = eol;
    if (m_framer->splitsLines() == eol.isEmpty())
        m_framer = std::make_unique<LineFramer>(!eol.isEmpty());
}

bool PipeClient::connectToServer(QString *error)
{
    if (m_socket.state() != QLocalSocket::UnconnectedState)
        disconnectFromServer();
    m_framer->clear();
    m_server.reset();
    if (m_pipeName.isEmpty()) {
        setError(error, QStringLiteral("no pipe name"));
        return false;
    }
    m_socket.setServerName(m_pipeName);
    m_socket.connectToServer(QIODevice::ReadWrite);
    if (m_socket.state() != QLocalSocket::ConnectedState &&
        !m_socket.waitForConnected(kConnectTimeoutMs)) {
        setError(error, m_socket.errorString());
        m_socket.abort();
        return false;
    }
    m_server = readPeerCredentials(m_socket.socketDescriptor());
    m_open = true;
    Q_EMIT connected();
    if (!isConnected()) {
        setError(error, QStringLiteral("connection closed while it was being set up"));
        return false;
    }
    return true;
}

void PipeClient::disconnectFromServer()
{
    m_socket.abort(); // emits disconnected while the connection was open
    m_framer->clear();
    if (m_open) { // the socket had already gone quietly
        m_open = false;
        Q_EMIT disconnected();
    }
}

bool PipeClient::isConnected() const
{
    return m_open && m_socket.state() == QLocalSocket::ConnectedState;
}

bool PipeClient::sendLine(const QString &text, QString *error)
{
    return write(lineBytes(text, m_eol), error);
}

bool PipeClient::write(const QByteArray &bytes, QString *error)
{
    if (!m_open) {
        setError(error, QStringLiteral("pipe not connected"));
        return false;
    }
    return writeNow(m_socket, bytes, error);
}

std::optional<qint64> PipeClient::serverProcessId() const
{
    if (!isConnected() || !m_server)
        return std::nullopt;
    return m_server->pid;
}

qsizetype PipeClient::bufferedBytes() const
{
    return m_framer->buffered();
}

void PipeClient::readAvailable()
{
    if (!m_open)
        return;
    const QStringList texts = m_framer->feed(m_socket.readAll());
    const bool eol = m_framer->splitsLines();
    QPointer<PipeClient> self(this);
    for (const QString &text : texts) {
        Q_EMIT dataIn(text, eol);
        if (!self || !m_open) // a handler closed the pipe: the rest goes with it
            return;
    }
}

void PipeClient::onSocketDisconnected()
{
    if (m_socket.bytesAvailable() > 0)
        readAvailable();
    m_framer->clear();
    if (!m_open)
        return;
    m_open = false;
    Q_EMIT disconnected();
}

// --- server ---------------------------------------------------------------------------------

namespace {

struct DeleteLater
{
    void operator()(QLocalSocket *socket) const { socket->deleteLater(); }
};

} // namespace

struct PipeServer::Client
{
    Client(QLocalSocket *s, bool splitLines, PeerCredentials c)
        : socket(s)
        , framer(splitLines)
        , credentials(c)
    {}
    // A child of the listening socket; freed later, as it may be in the middle of a signal.
    std::unique_ptr<QLocalSocket, DeleteLater> socket;
    LineFramer framer;
    PeerCredentials credentials;
};

PipeServer::PipeServer(QObject *parent)
    : QObject(parent)
    , m_server(this)
    , m_eol(QStringLiteral("\r\n"))
{
    ignoreSigpipe();
    m_server.setSocketOptions(QLocalServer::AbstractNamespaceOption);
    connect(&m_server, &QLocalServer::newConnection, this, &PipeServer::acceptPending);
}

PipeServer::~PipeServer()
{
    for (const auto &client : std::as_const(m_clients)) {
        QObject::disconnect(client->socket.get(), nullptr, this, nullptr);
        client->socket->abort();
    }
    m_clients.clear();
    m_server.close();
}

bool PipeServer::listen(const QString &name, QString *error)
{
    if (m_server.isListening())
        m_server.close();
    if (name.isEmpty()) {
        setError(error, QStringLiteral("no pipe name"));
        return false;
    }
    if (!m_server.listen(name)) {
        setError(error, m_server.errorString());
        return false;
    }
    return true;
}

void PipeServer::close()
{
    m_server.close();
}

bool PipeServer::isListening() const
{
    return m_server.isListening();
}

QString PipeServer::pipeName() const
{
    return m_server.serverName();
}

QList<int> PipeServer::connectionIds() const
{
    QList<int> ids = m_clients.keys();
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::optional<PeerCredentials> PipeServer::clientCredentials(int id) const
{
    const auto it = m_clients.constFind(id);
    if (it == m_clients.cend())
        return std::nullopt;
    return (*it)->credentials;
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
    const auto it = m_clients.constFind(id);
    if (it == m_clients.cend())
        return std::nullopt;
    return (*it)->socket->socketDescriptor();
}

bool PipeServer::sendLine(int id, const QString &text, QString *error)
{
    return write(id, lineBytes(text, m_eol), error);
}

bool PipeServer::write(int id, const QByteArray &bytes, QString *error)
{
    const std::shared_ptr<Client> client = m_clients.value(id);
    if (!client) {
        setError(error, QStringLiteral("no connection %1").arg(id));
        return false;
    }
    return writeNow(*client->socket, bytes, error);
}

void PipeServer::disconnectClient(int id)
{
    const std::shared_ptr<Client> client = m_clients.take(id);
    if (!client)
        return;
    QObject::disconnect(client->socket.get(), nullptr, this, nullptr);
    client->socket->abort();
    // Reported from the loop, as for a peer that hangs up, never inside the caller's handler.
    QMetaObject::invokeMethod(
        this, [this, id] { Q_EMIT clientDisconnected(id); }, Qt::QueuedConnection);
}

void PipeServer::disconnectAll()
{
    for (const int id : connectionIds())
        disconnectClient(id);
}

void PipeServer::acceptPending()
{
    QPointer<PipeServer> self(this);
    while (self && m_server.hasPendingConnections()) {
        QLocalSocket *socket = m_server.nextPendingConnection();
        if (!socket)
            break;
        const auto cred = readPeerCredentials(socket->socketDescriptor());
        if (!cred) {
            socket->abort();
            socket->deleteLater();
            Q_EMIT clientRefused(QStringLiteral("peer credentials unreadable"));
            continue;
        }
        const int id = m_nextId++;
        auto client = std::make_shared<Client>(socket, !m_eol.isEmpty(), *cred);
        connect(socket, &QLocalSocket::readyRead, this, [this, id] { readAvailable(id); });
        connect(socket, &QLocalSocket::disconnected, this, [this, id] { dropClient(id); });
        m_clients.insert(id, client);
        Q_EMIT clientConnected(id);
        // Bytes that came with the connection would otherwise wait for the next arrival.
        if (self && hasConnection(id) && socket->bytesAvailable() > 0)
            QMetaObject::invokeMethod(
                this, [this, id] { readAvailable(id); }, Qt::QueuedConnection);
    }
}

void PipeServer::readAvailable(int id)
{
    const std::shared_ptr<Client> client = m_clients.value(id);
    if (!client)
        return;
    const QStringList texts = client->framer.feed(client->socket->readAll());
    const bool eol = client->framer.splitsLines();
    QPointer<PipeServer> self(this);
    for (const QString &text : texts) {
        Q_EMIT dataIn(id, text, eol);
        if (!self || !hasConnection(id))
            return;
    }
}

void PipeServer::dropClient(int id)
{
    const std::shared_ptr<Client> client = m_clients.value(id);
    if (!client)
        return;
    if (client->socket->bytesAvailable() > 0)
        readAvailable(id);
    if (!m_clients.remove(id))
        return; // a handler of the last lines closed it already
    QObject::disconnect(client->socket.get(), nullptr, this, nullptr);
    Q_EMIT clientDisconnected(id);
}

} // namespace platform
