#pragma once
// The user's proxy for the master: host and port of the proxy the desktop names for a secure
// web address. Never a user name or password. Main thread.

#include <QString>

#include <cstdint>

namespace trayagent {

// Splits a proxy text into host and port: a scheme ("http://"), a "user:password@" and a path
// are dropped; host and port part at the last ":" outside square brackets (an IPv6 address in
// brackets comes out without them); no port, an empty one or one that is not a number gives
// 0. False for an empty host. host and port are written only when true.
bool NF_ParseProxyServer(const QString &text, QString &host, std::int32_t &port);

// True with host and port when a proxy is set.
bool NF_GetSystemProxy(QString &host, std::int32_t &port);

} // namespace trayagent
