#pragma once
// The proxy the user's desktop settings name for a web address: Qt's system proxy query
// (libproxy: desktop settings, PAC, the environment variables). Only host and port come out,
// never a user name or password. Any thread; the query may take a while (a PAC script).

#include <QString>
#include <QUrl>

#include <optional>

namespace platform {

// The proxy for target as "host:port" ("[v6 address]:port"; the host alone when no port is
// set); nothing when connections go direct.
std::optional<QString> SystemProxyServer(const QUrl &target);

} // namespace platform
