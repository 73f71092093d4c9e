/*
 * Asks the kernel for the process and user ids of a local socket's peer.
 */
#include "platform/ipc/peercred.h"

#include <sys/socket.h>

namespace platform {

std::optional<PeerCredentials> readPeerCredentials(qintptr socketDescriptor)
{
    if (socketDescriptor < 0)
        return std::nullopt;
    ucred cred{};
    socklen_t len = sizeof(cred);
    // A pid of zero or less counts as unreadable.
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 ||
        len != sizeof(cred) || cred.pid <= 0)
        return std::nullopt;
    return PeerCredentials{qint64(cred.pid), uint(cred.uid)};
}

} // namespace platform
