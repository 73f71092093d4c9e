#pragma once
// Whether the user's session bus is there, and keeping the program off one that is not, or that
// does not answer. Asked for a bus that does not exist, the D-Bus library starts one of its own
// (on X11 a daemon that outlives the program), so the session bus is used only when its address
// is given or the user's bus socket exists; and a bus whose server takes the connection but
// never answers would hold the toolkit's first D-Bus call (made on the main thread) for minutes.
// Any thread; KeepOffAbsentSessionBus on the main thread at start.

#include <QString>

namespace platform {

// How long the session bus has to answer at start.
inline constexpr int kSessionBusAnswerMs = 1000;

// DBUS_SESSION_BUS_ADDRESS names a bus (not "disabled:"), or $XDG_RUNTIME_DIR/bus is a socket.
bool HasSessionBus();

// Without a session bus, or with one that does not answer within timeoutMs (busprobe.h),
// DBUS_SESSION_BUS_ADDRESS becomes "disabled:", so that neither the toolkit (which asks for the
// bus on its own) nor a program started from here launches or waits for one. Returns why a bus
// that is there was given up; empty when it was kept or there was none. Call before the
// application object exists.
QString KeepOffAbsentSessionBus(int timeoutMs = kSessionBusAnswerMs);

} // namespace platform
