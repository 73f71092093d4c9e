#pragma once
// Bringing a top-level window forward and giving it the input focus, by its window id (the
// X11 id that the programs also send the master as their window handle). Where a window
// manager offers it, the desktop is asked with the EWMH active-window request, as a pager
// does for a user's click, so that focus-stealing prevention lets it through; without one, the
// window is raised and given the focus directly. On a platform without X11 (offscreen in
// tests), a window of this program is raised and activated through Qt. Main thread.

#include <QString>

namespace platform {

// False (with the reason in failure, when given) when the window does not exist or the request
// could not be made.
bool ActivateWindow(quintptr windowId, QString *failure = nullptr);

} // namespace platform
