#include "platform/ipc/unixsocket.h"

#include <QByteArray>
#include <QDeadlineTimer>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

// How long a connect waits before trying again while the server's queue is full.
constexpr int kRetryMs = 5;

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

void setCode(int *code, int value)
{
    if (code)
        *code = value;
}

// The address of a name's bytes in the abstract namespace (after a zero byte), or of a path in
// the file system; false when they do not fit.
bool addressOf(const QByteArray &bytes, bool abstract, sockaddr_un &address, socklen_t &length,
               QString *error, int *code = nullptr)
{
    address = {};
    address.sun_family = AF_UNIX;
    if (bytes.isEmpty() || size_t(bytes.size()) >= sizeof(address.sun_path)) {
        const QString what = abstract ? QStringLiteral("pipe name") : QStringLiteral("socket path");
        setError(error, bytes.isEmpty() ? QStringLiteral("no ") + what
                                        : what + QStringLiteral(" too long"));
        setCode(code, bytes.isEmpty() ? EINVAL : ENAMETOOLONG);
        return false;
    }
    // An abstract name starts after a zero byte; a path ends before one (zeroed above).
    std::memcpy(address.sun_path + (abstract ? 1 : 0), bytes.constData(), size_t(bytes.size()));
    length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(bytes.size()));
    return true;
}

SocketFd newSocket(QString *error, int *code = nullptr)
{
    SocketFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd.isValid()) {
        setCode(code, errno);
        setError(error, SocketErrorText(errno));
    }
    return fd;
}

// A new socket and the address of name for it; invalid when either cannot be had.
SocketFd newSocketFor(const QString &name, sockaddr_un &address, socklen_t &length, QString *error,
                      int *code = nullptr)
{
    if (!addressOf(name.toUtf8(), true, address, length, error, code))
        return {};
    return newSocket(error, code);
}

SocketFd connectTo(SocketFd fd, const sockaddr_un &address, socklen_t length, int timeoutMs,
                   QString *error)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (::connect(fd.get(), reinterpret_cast<const sockaddr *>(&address), length) == 0)
            return fd;
        const int err = errno;
        if (err == EINTR)
            continue;
        if (err == EINPROGRESS) {
            // Finishing in the background: wait for it within the time left.
            pollfd p{fd.get(), POLLOUT, 0};
            const int ready = ::poll(&p, 1, int(deadline.remainingTime()));
            int result = 0;
            socklen_t size = sizeof(result);
            if (ready == 1 && ::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &result, &size) == 0 &&
                result == 0)
                return fd;
            setError(error,
                     ready == 1 ? SocketErrorText(result) : QStringLiteral("connection timed out"));
            return {};
        }
        // A full queue of a server that is there: it may take us in a moment.
        if (err == EAGAIN && !deadline.hasExpired()) {
            ::poll(nullptr, 0, int(std::min<qint64>(kRetryMs, deadline.remainingTime())));
            continue;
        }
        setError(error,
                 err == EAGAIN ? QStringLiteral("connection timed out") : SocketErrorText(err));
        return {};
    }
}

} // namespace

void SocketFd::reset()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

QString SocketErrorText(int errnum)
{
    return QString::fromLocal8Bit(std::strerror(errnum));
}

SocketFd ListenAbstract(const QString &name, QString *error, int *code)
{
    sockaddr_un address;
    socklen_t length = 0;
    SocketFd fd = newSocketFor(name, address, length, error, code);
    if (!fd.isValid())
        return {};
    if (::bind(fd.get(), reinterpret_cast<const sockaddr *>(&address), length) != 0 ||
        ::listen(fd.get(), SOMAXCONN) != 0) {
        setCode(code, errno);
        setError(error, SocketErrorText(errno));
        return {};
    }
    return fd;
}

SocketFd ConnectAbstract(const QString &name, int timeoutMs, QString *error)
{
    sockaddr_un address;
    socklen_t length = 0;
    SocketFd fd = newSocketFor(name, address, length, error);
    if (!fd.isValid())
        return {};
    return connectTo(std::move(fd), address, length, timeoutMs, error);
}

SocketFd ConnectPath(const QByteArray &path, int timeoutMs, QString *error)
{
    sockaddr_un address;
    socklen_t length = 0;
    if (!addressOf(path, false, address, length, error))
        return {};
    SocketFd fd = newSocket(error);
    if (!fd.isValid())
        return {};
    return connectTo(std::move(fd), address, length, timeoutMs, error);
}

SocketFd AcceptPending(const SocketFd &listener, int *error)
{
    for (;;) {
        const int fd = ::accept4(listener.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            setCode(error, 0);
            return SocketFd(fd);
        }
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        setCode(error, errno == EAGAIN || errno == EWOULDBLOCK ? 0 : errno);
        return {};
    }
}

} // namespace platform
