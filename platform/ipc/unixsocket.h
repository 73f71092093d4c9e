#pragma once
// Plain Unix stream sockets named in the abstract namespace: "\0" followed by the name's UTF-8
// bytes exactly, no terminating zero (other programs' servers may also be reached by a path).
// Every socket is non-blocking and closed on exec. Any thread; no state but the descriptors the
// caller holds.

#include <QString>

namespace platform {

// Owns one descriptor and closes it.
class SocketFd
{
public:
    SocketFd() = default;
    explicit SocketFd(int fd)
        : m_fd(fd)
    {}
    ~SocketFd() { reset(); }
    SocketFd(SocketFd &&other) noexcept
        : m_fd(other.release())
    {}
    SocketFd &operator=(SocketFd &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_fd = other.release();
        }
        return *this;
    }
    SocketFd(const SocketFd &) = delete;
    SocketFd &operator=(const SocketFd &) = delete;

    int get() const { return m_fd; }
    bool isValid() const { return m_fd >= 0; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void reset();

private:
    int m_fd = -1;
};

// A socket listening on name; invalid, with the reason in error (and its errno value in code),
// when it cannot be made.
SocketFd ListenAbstract(const QString &name, QString *error, int *code = nullptr);
// A socket connected to the server listening on name. While the server's queue of connections
// is full it tries again until timeoutMs has passed.
SocketFd ConnectAbstract(const QString &name, int timeoutMs, QString *error);
// The same for a server listening on a path in the file system (the path's bytes as they are).
SocketFd ConnectPath(const QByteArray &path, int timeoutMs, QString *error);
// The next connection waiting on a listening socket; invalid when none is waiting (error 0) or
// accept failed (error its errno value).
SocketFd AcceptPending(const SocketFd &listener, int *error = nullptr);
// The text of an errno value.
QString SocketErrorText(int errnum);

} // namespace platform
