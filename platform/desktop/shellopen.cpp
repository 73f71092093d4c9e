#include "platform/desktop/shellopen.h"

#include <QDesktopServices>

namespace platform {

namespace {
ShellOpenHandler &Handler()
{
    static ShellOpenHandler handler;
    return handler;
}
} // namespace

bool ShellOpenUrl(const QUrl &url)
{
    if (!url.isValid()) {
        return false;
    }
    if (const ShellOpenHandler &handler = Handler()) {
        return handler(url);
    }
    return QDesktopServices::openUrl(url);
}

void SetShellOpenHandler(ShellOpenHandler handler)
{
    Handler() = std::move(handler);
}

} // namespace platform
