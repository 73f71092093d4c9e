/*
 * Binds a listening Unix stream socket at the given path, or at "bus" in its own temporary folder,
 * and keeps only its descriptor, so connections wait in the backlog unaccepted.
 */
#include "support/silentbus.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

SilentBus::SilentBus()
{
    listenAt(QDir(m_dir.path()).filePath(QStringLiteral("bus")));
}

SilentBus::SilentBus(const QString &path)
{
    listenAt(path);
}

SilentBus::~SilentBus()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void SilentBus::listenAt(const QString &path)
{
    m_path = path;
    const QByteArray bytes = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path too long for sun_path with its terminator leaves m_fd at -1, so isListening() is
    // false.
    if (size_t(bytes.size()) >= sizeof(address.sun_path))
        return;
    std::copy(bytes.begin(), bytes.end(), address.sun_path);
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A failed bind or listen closes the socket and resets m_fd, with the same result.
    if (m_fd >= 0 && (::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0 ||
                      ::listen(m_fd, 16) != 0)) {
        ::close(m_fd);
        m_fd = -1;
    }
}

QByteArray SilentBus::address() const
{
    return "unix:path=" + QFile::encodeName(m_path);
}
