#pragma once
// Whether the user's session bus is there, and keeping the program off one that is not. Asked
// for a bus that does not exist, the D-Bus library starts one of its own (on X11 a daemon that
// outlives the program), so the session bus is used only when its address is given or the
// user's bus socket exists. Any thread; KeepOffAbsentSessionBus on the main thread at start.

namespace platform {

// DBUS_SESSION_BUS_ADDRESS names a bus (not "disabled:"), or $XDG_RUNTIME_DIR/bus is a socket.
bool HasSessionBus();

// Without a session bus, DBUS_SESSION_BUS_ADDRESS becomes "disabled:", so that neither the
// toolkit (which asks for the bus on its own) nor a program started from here launches one.
// Call before the application object exists.
void KeepOffAbsentSessionBus();

} // namespace platform
