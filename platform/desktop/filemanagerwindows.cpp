/*
 * Reads a file manager's open windows from the session bus with a blocking Properties.Get of
 * OpenWindowsWithLocations, then keeps each window's local file addresses as decoded paths. A
 * second call asks the bus daemon which process owns the service name. Each call waits at most
 * timeoutMs. If the property read fails, the result is nothing; if only the process lookup fails,
 * pid stays -1.
 */
#include "platform/desktop/filemanagerwindows.h"

#include "platform/desktop/sessionbus.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QMap>
#include <QUrl>

namespace platform {

namespace {

const QString kService = QStringLiteral("org.freedesktop.FileManager1");

std::optional<QVariant> Call(QDBusConnection &bus, const QDBusMessage &call, int timeoutMs)
{
    // A call counts as answered only when it is a reply with at least one argument. An error, a
    // time-out or an empty reply all give nothing, so the callers never take the first element of
    // an empty list.
    const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return reply.arguments().constFirst();
}

QString LocalPath(const QString &location)
{
    const QUrl url(location);
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

} // namespace

std::optional<FileManagerWindows> QueryFileManagerWindows(int timeoutMs)
{
    if (!HasSessionBus())
        return std::nullopt;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage get = QDBusMessage::createMethodCall(
        kService, QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kService << QStringLiteral("OpenWindowsWithLocations");
    const std::optional<QVariant> value = Call(bus, get, timeoutMs);
    if (!value)
        return std::nullopt;
    // Get wraps the value in a variant. Unwrapped, the map of lists comes as a QDBusArgument that
    // still has to be demarshalled.
    const QVariant inner = value->value<QDBusVariant>().variant();
    if (!inner.canConvert<QDBusArgument>())
        return std::nullopt;
    QMap<QString, QStringList> windows;
    inner.value<QDBusArgument>() >> windows;

    FileManagerWindows result;
    // The map's keys are dropped and windows come in key order. A window with no local location
    // still adds an empty list.
    for (const QStringList &locations : std::as_const(windows)) {
        QStringList paths;
        for (const QString &location : locations) {
            const QString path = LocalPath(location);
            if (!path.isEmpty())
                paths.append(path);
        }
        result.locations.append(paths);
    }
    QDBusMessage pid = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"));
    pid << kService;
    // If this lookup fails, the result is still returned, with pid left at -1.
    if (const std::optional<QVariant> owner = Call(bus, pid, timeoutMs))
        result.pid = owner->toLongLong();
    return result;
}

} // namespace platform
