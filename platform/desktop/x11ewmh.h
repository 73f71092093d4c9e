#pragma once
// What this layer's requests to an X11 window manager share: the toolkit's own X connection,
// replies, atoms, 32-bit property values, and whether a running EWMH window manager announces
// that it takes a given request. Main thread (the toolkit's connection). A reply is waited for a
// bounded time only, so a server that hangs cannot hold the program; an X error is taken here
// rather than left to the toolkit's handler, which would log it.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

namespace platform::x11 {

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Reply<T> Owned(T *reply)
{
    return Reply<T>(reply, &std::free);
}

// The reply to the request with this sequence number, or null: on an error, and when none has
// come within a second.
void *AwaitReply(xcb_connection_t *c, unsigned int sequence);

template <typename T, typename Cookie> Reply<T> Answer(xcb_connection_t *c, Cookie cookie)
{
    return Owned(static_cast<T *>(AwaitReply(c, cookie.sequence)));
}

// The toolkit's connection; null when the program does not run on X11 (offscreen in tests).
xcb_connection_t *QtConnection();

xcb_atom_t Atom(xcb_connection_t *c, const char *name);

// The 32-bit values of a property (at most the first 1024).
std::vector<std::uint32_t> Property32(xcb_connection_t *c, xcb_window_t window, xcb_atom_t name,
                                      xcb_atom_t type);

// A running EWMH window manager lists request in _NET_SUPPORTED. Its check window must point to
// itself: a property left behind by a window manager that has quit is not trusted.
bool ManagerSupports(xcb_connection_t *c, xcb_window_t root, xcb_atom_t request);

// Sends a client message about window to the window manager (through root).
xcb_void_cookie_t SendToManager(xcb_connection_t *c, xcb_window_t root,
                                const xcb_client_message_event_t &message);

} // namespace platform::x11
