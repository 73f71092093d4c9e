#include "platform/desktop/shellopen.h"

#include <QDesktopServices>

namespace platform {

namespace {

ShellOpenHandler &Handler()
{
    static ShellOpenHandler handler;
    return handler;
}

bool Fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

} // namespace

bool ShellOpenUrl(const QUrl &url, QString *error)
{
    if (!url.isValid())
        return Fail(error, QStringLiteral("not a valid address"));
    const qsizetype size = url.toEncoded().size();
    if (size > kMaxShellOpenBytes)
        return Fail(error, QStringLiteral("address too long (%1 bytes, at most %2)")
                               .arg(size)
                               .arg(kMaxShellOpenBytes));
    const ShellOpenHandler &handler = Handler();
    if (handler ? handler(url) : QDesktopServices::openUrl(url))
        return true;
    return Fail(error, QStringLiteral("the desktop's opener could not be started"));
}

void SetShellOpenHandler(ShellOpenHandler handler)
{
    Handler() = std::move(handler);
}

} // namespace platform
