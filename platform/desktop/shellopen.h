#pragma once
// Opens a document, folder or web address with the desktop's handler (xdg-open through
// QDesktopServices), never through a shell. Tests replace the opener to record instead.
// Main thread only.

#include <QString>
#include <QUrl>

#include <functional>

namespace platform {

// The longest address handed to the opener, in bytes of its encoded form. The address travels as
// one argument of the opener's command line, and the kernel refuses an argument of 128 KiB or
// more (MAX_ARG_STRLEN); half of that leaves room for an opener that passes it on inside a
// longer argument, and is far beyond what browsers keep of an address.
inline constexpr qsizetype kMaxShellOpenBytes = 64 * 1024;

// False, with the reason, when the address is not valid, is too long to hand on, or the
// desktop's opener could not be started. The reason never holds the address.
bool ShellOpenUrl(const QUrl &url, QString *error = nullptr);

using ShellOpenHandler = std::function<bool(const QUrl &url)>;

// Replaces the opener; an empty handler puts the desktop's back.
void SetShellOpenHandler(ShellOpenHandler handler);

} // namespace platform
