#pragma once
// One open connection of a local pipe, on a non-blocking Unix stream socket watched by the event
// loop of the thread that made it (where it also raises its signals).
//
// What arrives is read straight into a LineFramer and handed on piece by piece, in order, to the
// owner's received handler (bytes as sent; eol tells whether the piece was a whole line). A
// handler may run a nested event loop: pieces read meanwhile join the queue and go on in order
// from there. Writes go to the kernel at once as far as it takes them; the rest waits, in order,
// until the peer reads (the caller never blocks). A write never raises SIGPIPE: a write to a
// peer that has gone fails.
//
// The closed handler hears that the peer hung up or the connection failed, once, after the
// pieces that came before; close() ends it without a word. Its owner makes it a child and frees
// it with deleteLater (see DeletePipeConnection), as it may be inside one of its handlers. (Plain
// handlers, not signals: every line passes here, and the owner passes them on as its own signal.)

#include "platform/ipc/lineframer.h"
#include "platform/ipc/unixsocket.h"

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <functional>
#include <memory>

namespace platform {

struct PipeHandlers
{
    std::function<void(const QByteArray &piece, bool eol)> received;
    std::function<void(const QString &reason)> closed;
};

class PipeConnection : public QObject
{
public:
    PipeConnection(SocketFd socket, bool splitLines, PipeHandlers handlers, QObject *parent);
    ~PipeConnection() override;

    bool isOpen() const { return m_socket.isValid(); }
    // -1 once closed.
    qintptr descriptor() const { return m_socket.get(); }

    // Queues bytes behind those still waiting and writes what the kernel takes now. False, with
    // the reason, when the connection is closed or fails (the closed handler has then run).
    bool write(QByteArrayView bytes, QString *error);
    // Ends the connection now; pieces not yet handed on are dropped and no signal follows.
    void close();

    void setSplitLines(bool splitLines);
    bool splitsLines() const { return m_framer.splitsLines(); }
    // Bytes received but not yet handed on (part of a piece).
    qsizetype bufferedBytes() const { return m_framer.buffered(); }
    // Bytes written that wait for the peer to read.
    qsizetype unsentBytes() const { return m_unsent.size(); }

private:
    void readAvailable();
    void deliver();
    bool flush(QString *error);
    void fail(const QString &reason);

    SocketFd m_socket;
    std::unique_ptr<QSocketNotifier> m_readable;
    std::unique_ptr<QSocketNotifier> m_writable;
    LineFramer m_framer;
    PipeHandlers m_handlers;
    QByteArray m_unsent;
};

// Frees a connection from the event loop, after closing it at once.
struct DeletePipeConnection
{
    void operator()(PipeConnection *connection) const
    {
        connection->close();
        connection->deleteLater();
    }
};

} // namespace platform
