#pragma once
// Opens a document, folder or web address with the desktop's handler (xdg-open through
// QDesktopServices), never through a shell. Tests replace the opener to record instead.
// Main thread only.

#include <QUrl>

#include <functional>

namespace platform {

bool ShellOpenUrl(const QUrl &url);

using ShellOpenHandler = std::function<bool(const QUrl &url)>;

// Replaces the opener; an empty handler puts the desktop's back.
void SetShellOpenHandler(ShellOpenHandler handler);

} // namespace platform
