#include "platform/desktop/sessionbus.h"

#include <QByteArray>

#include <sys/stat.h>

namespace platform {

namespace {

constexpr char kAddressVariable[] = "DBUS_SESSION_BUS_ADDRESS";
// The address that names no bus; the D-Bus libraries connect to nothing and launch nothing.
constexpr char kDisabled[] = "disabled:";

bool IsSocket(const QByteArray &path)
{
    struct stat info
    {};
    return ::stat(path.constData(), &info) == 0 && S_ISSOCK(info.st_mode);
}

} // namespace

bool HasSessionBus()
{
    const QByteArray address = qgetenv(kAddressVariable);
    if (!address.isEmpty())
        return !address.startsWith(kDisabled);
    const QByteArray runtimeDir = qgetenv("XDG_RUNTIME_DIR");
    return !runtimeDir.isEmpty() && IsSocket(runtimeDir + "/bus");
}

void KeepOffAbsentSessionBus()
{
    if (!HasSessionBus())
        qputenv(kAddressVariable, kDisabled);
}

} // namespace platform
