#pragma once
// Moving a frameless top-level window through the window manager, as a title bar's drag does:
// the manager moves the window with the pointer while the left button stays held, keeping the
// pointer on the spot of the window where it was pressed (the EWMH move request, given the
// press's place, so that what the pointer travelled before the request moves the window too).
// Main thread.

class QPoint;
class QWindow;

namespace platform {

// Asks the window manager to move window with the pointer, the left button having been pressed
// at pressedAt (global, device-independent pixels) and still held. False when no window manager
// takes the request (or the program does not run on X11): the caller moves the window itself.
bool StartWindowMove(QWindow *window, const QPoint &pressedAt);

// Whether a move asked for goes on: the left button is still held. The window manager keeps the
// pointer meanwhile, so the release never reaches the program.
bool WindowMoveGoesOn(QWindow *window);

// Withdraws a move asked for: the button came up before the window manager took the pointer.
void CancelWindowMove(QWindow *window);

} // namespace platform
