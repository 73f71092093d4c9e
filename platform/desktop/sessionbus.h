#pragma once
// Whether the user's session bus is there: DBUS_SESSION_BUS_ADDRESS is set, or the user bus
// socket $XDG_RUNTIME_DIR/bus exists. Connecting without one would make libdbus start a bus of
// its own. Any thread.

namespace platform {

bool HasSessionBus();

} // namespace platform
