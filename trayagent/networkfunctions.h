#pragma once
// The user's proxy for the master: host and port of the proxy the desktop names for a secure web
// address (the master's connections are secure ones). Never a user name or password.

#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>

class QObject;

namespace trayagent {

// How long a look-up waits for the desktop's answer before it reports no proxy.
inline constexpr std::chrono::milliseconds kProxyWait{1000};

using TProxyReport = std::function<void(bool found, const QString &host, std::int32_t port)>;

// Asks without blocking: report runs later on the main thread's loop, within about kProxyWait,
// with found and, when found, host and port (0 when the setting names none). An answer that
// takes longer counts as no proxy, with a log line. Nothing runs once context is gone. Main
// thread.
void NF_GetSystemProxy(QObject *context, TProxyReport report);

} // namespace trayagent
