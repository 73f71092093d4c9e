#pragma once
// Who is at the other end of a connected local socket: the process id and user id the kernel
// recorded for the peer (SO_PEERCRED). For a client this is the process that created the
// listening socket; for a server, the process that connected. Any thread; no state.

#include <QtGlobal>

#include <optional>

namespace platform {

struct PeerCredentials
{
    qint64 pid = 0;
    uint uid = 0;
};

// Empty when the descriptor is not a connected local socket or the peer's pid cannot be seen
// (for instance from another pid namespace, where the kernel reports 0).
std::optional<PeerCredentials> readPeerCredentials(qintptr socketDescriptor);

} // namespace platform
