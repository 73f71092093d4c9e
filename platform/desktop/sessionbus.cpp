#include "platform/desktop/sessionbus.h"

#include "platform/desktop/busprobe.h"

#include <QByteArray>

#include <sys/stat.h>

namespace platform {

namespace {

constexpr char kAddressVariable[] = "DBUS_SESSION_BUS_ADDRESS";
// The address that names no bus; the D-Bus libraries connect to nothing and launch nothing.
constexpr char kDisabled[] = "disabled:";

QByteArray RuntimeBusPath()
{
    const QByteArray runtimeDir = qgetenv("XDG_RUNTIME_DIR");
    return runtimeDir.isEmpty() ? QByteArray() : runtimeDir + "/bus";
}

bool IsSocket(const QByteArray &path)
{
    struct stat info
    {};
    return ::stat(path.constData(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// The address the D-Bus library would use.
QByteArray SessionBusAddress()
{
    const QByteArray address = qgetenv(kAddressVariable);
    if (!address.isEmpty())
        return address;
    return "unix:path=" + RuntimeBusPath().toPercentEncoding("/");
}

} // namespace

bool HasSessionBus()
{
    const QByteArray address = qgetenv(kAddressVariable);
    if (!address.isEmpty())
        return !address.startsWith(kDisabled);
    const QByteArray path = RuntimeBusPath();
    return !path.isEmpty() && IsSocket(path);
}

QString KeepOffAbsentSessionBus(int timeoutMs)
{
    if (!HasSessionBus()) {
        qputenv(kAddressVariable, kDisabled);
        return {};
    }
    const BusProbe probe = ProbeBus(SessionBusAddress(), timeoutMs);
    if (probe.result != BusProbe::Result::NoAnswer)
        return {};
    qputenv(kAddressVariable, kDisabled);
    return probe.detail.isEmpty() ? QStringLiteral("no answer") : probe.detail;
}

} // namespace platform
