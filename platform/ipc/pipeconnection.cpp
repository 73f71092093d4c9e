/*
 * Drives one non-blocking socket. A read notifier fills the LineFramer and hands pieces to the
 * received handler; a write notifier, on only while bytes wait in m_unsent, sends the rest. Every
 * failure goes through fail(), which closes first and then calls the closed handler. A handler may
 * delete the connection, so self pointers are checked after each call.
 */
#include "platform/ipc/pipeconnection.h"

#include <QPointer>

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

// Read in pieces this large; a line may be longer and grows in the framer.
constexpr qsizetype kReadSize = 64 * 1024;

} // namespace

PipeConnection::PipeConnection(SocketFd socket, bool splitLines, PipeHandlers handlers,
                               QObject *parent)
    : QObject(parent)
    , m_socket(std::move(socket))
    , m_readable(std::make_unique<QSocketNotifier>(m_socket.get(), QSocketNotifier::Read))
    , m_writable(std::make_unique<QSocketNotifier>(m_socket.get(), QSocketNotifier::Write))
    , m_framer(splitLines)
    , m_handlers(std::move(handlers))
{
    // Writing is watched only while flush leaves bytes behind.
    m_writable->setEnabled(false);
    connect(m_readable.get(), &QSocketNotifier::activated, this, &PipeConnection::readAvailable);
    connect(m_writable.get(), &QSocketNotifier::activated, this, [this] {
        QString error;
        if (!flush(&error))
            fail(error);
    });
}

PipeConnection::~PipeConnection()
{
    close();
}

void PipeConnection::close()
{
    // The notifiers go before the descriptor they watch.
    m_readable.reset();
    m_writable.reset();
    m_socket.reset();
    m_framer.clear();
    m_unsent = QByteArray();
}

void PipeConnection::setSplitLines(bool splitLines)
{
    if (splitLines != m_framer.splitsLines())
        m_framer = LineFramer(splitLines);
}

void PipeConnection::fail(const QString &reason)
{
    close();
    if (m_handlers.closed)
        m_handlers.closed(reason);
}

bool PipeConnection::write(QByteArrayView bytes, QString *error)
{
    if (!isOpen()) {
        if (error)
            *error = QStringLiteral("pipe not connected");
        return false;
    }
    m_unsent.append(bytes);
    if (flush(error))
        return true;
    // A hard send error closes the connection and tells the owner.
    fail(error ? *error : QString());
    return false;
}

bool PipeConnection::flush(QString *error)
{
    qsizetype sent = 0;
    while (sent < m_unsent.size()) {
        // MSG_NOSIGNAL makes a write to a gone peer fail instead of raising SIGPIPE.
        const ssize_t n = ::send(m_socket.get(), m_unsent.constData() + sent,
                                 size_t(m_unsent.size() - sent), MSG_NOSIGNAL);
        if (n >= 0) {
            sent += n;
            continue;
        }
        if (errno == EINTR)
            continue;
        // The kernel's buffer is full; the rest waits for the write notifier.
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            break;
        if (error)
            *error = SocketErrorText(errno);
        return false;
    }
    // What went out is removed once, after the loop.
    m_unsent.remove(0, sent);
    if (m_unsent.isEmpty())
        m_unsent = QByteArray(); // a large write's memory goes back
    m_writable->setEnabled(!m_unsent.isEmpty());
    return true;
}

void PipeConnection::readAvailable()
{
    QString hungUp;
    for (;;) {
        // recv fills the framer's buffer directly; commit keeps only what arrived, nothing on
        // error or end.
        char *room = m_framer.reserve(kReadSize);
        const ssize_t n = ::recv(m_socket.get(), room, size_t(kReadSize), 0);
        m_framer.commit(n > 0 ? qsizetype(n) : 0);
        if (n > 0) {
            // A short read means the socket is empty for now.
            if (n < kReadSize)
                break; // drained; the notifier says when more comes
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        hungUp = n == 0 ? QStringLiteral("the peer closed the pipe") : SocketErrorText(errno);
        // Nothing more will come: no more wake-ups for this descriptor.
        m_readable->setEnabled(false);
        break;
    }
    QPointer<PipeConnection> self(this);
    // Pieces read before a hang-up reach the owner before the closed handler.
    deliver();
    if (self && isOpen() && !hungUp.isEmpty()) {
        // Drops an unfinished piece that will never end.
        m_framer.clear();
        fail(hungUp);
    }
}

void PipeConnection::deliver()
{
    QPointer<PipeConnection> self(this);
    const bool eol = m_framer.splitsLines();
    QByteArray piece; // one allocation for the lines of one read
    // Checked each round, since a handler may close the connection.
    while (isOpen() && m_framer.next(piece)) {
        m_handlers.received(piece, eol);
        if (!self)
            return;
    }
}

} // namespace platform
