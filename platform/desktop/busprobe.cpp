#include "platform/desktop/busprobe.h"

#include "platform/ipc/unixsocket.h"

#include <QDeadlineTimer>
#include <QList>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

struct Entry
{
    QByteArray transport;
    QByteArray path;     // unix: path=
    QByteArray abstract; // unix: abstract=
};

// "transport:key=value,key=value"; values are percent-escaped.
Entry ParseEntry(const QByteArray &text)
{
    Entry entry;
    const qsizetype colon = text.indexOf(':');
    if (colon < 0)
        return entry;
    entry.transport = text.left(colon);
    for (const QByteArray &pair : text.mid(colon + 1).split(',')) {
        const qsizetype equals = pair.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray key = pair.left(equals);
        const QByteArray value = QByteArray::fromPercentEncoding(pair.mid(equals + 1));
        if (key == "path")
            entry.path = value;
        else if (key == "abstract")
            entry.abstract = value;
    }
    return entry;
}

int Remaining(const QDeadlineTimer &deadline)
{
    return int(std::max<qint64>(0, deadline.remainingTime()));
}

// Waits for events on fd until the deadline; false when it passed first.
bool WaitFor(int fd, short events, const QDeadlineTimer &deadline)
{
    for (;;) {
        pollfd p{fd, events, 0};
        const int ready = ::poll(&p, 1, Remaining(deadline));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

// Every byte, within the deadline.
bool SendAll(int fd, QByteArrayView bytes, const QDeadlineTimer &deadline)
{
    while (!bytes.isEmpty()) {
        const ssize_t n = ::send(fd, bytes.data(), size_t(bytes.size()), MSG_NOSIGNAL);
        if (n > 0) {
            bytes = bytes.sliced(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        if (!WaitFor(fd, POLLOUT, deadline))
            return false;
    }
    return true;
}

// Reads until the received bytes hold a CR LF (a line of the authentication) or, with
// lineWanted false, any byte. Empty when the deadline passed or the server hung up first.
std::optional<QByteArray> Receive(int fd, bool lineWanted, const QDeadlineTimer &deadline,
                                  QString *why)
{
    QByteArray got;
    char buffer[256];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n > 0) {
            got.append(buffer, n);
            if (!lineWanted || got.contains("\r\n"))
                return got;
            if (got.size() > 4096) { // no line of the handshake is this long
                *why = QStringLiteral("it sent no line end");
                return std::nullopt;
            }
            continue;
        }
        if (n == 0) {
            *why = QStringLiteral("it closed the connection");
            return std::nullopt;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            *why = SocketErrorText(errno);
            return std::nullopt;
        }
        if (!WaitFor(fd, POLLIN, deadline)) {
            *why = QStringLiteral("no answer in time");
            return std::nullopt;
        }
    }
}

// The Hello call to the bus (little-endian, serial 1, no body).
QByteArray HelloMessage()
{
    QByteArray m;
    const auto pad = [&m](int alignment) {
        while (m.size() % alignment != 0)
            m.append('\0');
    };
    const auto u32 = [&m](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            m.append(char((v >> (8 * i)) & 0xFF));
    };
    const auto field = [&](char code, char signature, QByteArrayView text) {
        pad(8);
        m.append(code);
        m.append('\1');
        m.append(signature);
        m.append('\0');
        u32(std::uint32_t(text.size()));
        m.append(text.data(), text.size());
        m.append('\0');
    };
    m.append("l\1\0\1", 4); // little-endian, method call, no flags, protocol 1
    u32(0);                 // body length
    u32(1);                 // serial
    u32(0);                 // header fields' length, filled in below
    field(1, 'o', "/org/freedesktop/DBus");
    field(6, 's', "org.freedesktop.DBus");
    field(2, 's', "org.freedesktop.DBus");
    field(3, 's', "Hello");
    const auto fieldsLength = std::uint32_t(m.size() - 16);
    for (int i = 0; i < 4; ++i)
        m[12 + i] = char((fieldsLength >> (8 * i)) & 0xFF);
    pad(8);
    return m;
}

// The handshake on a connected socket.
BusProbe Ask(int fd, const QDeadlineTimer &deadline)
{
    const QByteArray uid = QByteArray::number(::geteuid()).toHex();
    QString why;
    if (!SendAll(fd, QByteArray(1, '\0') + "AUTH EXTERNAL " + uid + "\r\n", deadline))
        return {BusProbe::Result::NoAnswer, QStringLiteral("it takes no request")};
    const std::optional<QByteArray> auth = Receive(fd, true, deadline, &why);
    if (!auth)
        return {BusProbe::Result::NoAnswer, why};
    // Another answer (REJECTED: the library has other ways to authenticate) is an answer too.
    if (!auth->startsWith("OK "))
        return {BusProbe::Result::Answers, {}};
    if (!SendAll(fd, "BEGIN\r\n" + HelloMessage(), deadline))
        return {BusProbe::Result::NoAnswer, QStringLiteral("it takes no request")};
    if (!Receive(fd, false, deadline, &why))
        return {BusProbe::Result::NoAnswer, QStringLiteral("Hello: ") + why};
    return {BusProbe::Result::Answers, {}};
}

} // namespace

BusProbe ProbeBus(const QByteArray &address, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    bool checkable = false;
    QString why;
    // The library takes the entries in order and uses the first it can connect to: up to the
    // first entry of another kind, which cannot be checked here.
    for (const QByteArray &text : address.split(';')) {
        if (text.isEmpty())
            continue;
        const Entry entry = ParseEntry(text);
        if (entry.transport != "unix" || (entry.path.isEmpty() && entry.abstract.isEmpty()))
            return {BusProbe::Result::Unchecked, {}};
        checkable = true;
        const SocketFd fd =
            entry.path.isEmpty()
                ? ConnectAbstract(QString::fromUtf8(entry.abstract), Remaining(deadline), &why)
                : ConnectPath(entry.path, Remaining(deadline), &why);
        if (fd.isValid())
            return Ask(fd.get(), deadline);
    }
    if (!checkable)
        return {BusProbe::Result::Unchecked, {}};
    return {BusProbe::Result::NoAnswer, why};
}

} // namespace platform
