#pragma once
// What this layer's requests to the X server share: the toolkit's own X connection, replies,
// atoms, property values, and whether a running EWMH window manager announces that it takes a
// given request. On the toolkit's connection, main thread only; on a connection of one's own
// (xsession.h), its thread. A reply is waited for until a deadline only, so a server that hangs
// cannot hold the program; an X error is taken here rather than left to the toolkit's handler,
// which would log it.

#include <QString>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>
#include <xcb/xcb.h>

namespace platform::x11 {

struct FreeReply
{
    void operator()(void *p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

template <typename T> Reply<T> Owned(T *reply)
{
    return Reply<T>(reply);
}

using Deadline = std::chrono::steady_clock::time_point;

// A second from now: how long the main thread waits for a reply.
Deadline ReplyDeadline();

// The reply to the request with this sequence number, or null: on an error, and when none has
// come by the deadline. On a connection that another thread reads too (the toolkit's), the
// reply may be read in behind our back, so it is looked for again every pollStep.
void *AwaitReply(xcb_connection_t *c, unsigned int sequence, Deadline deadline = ReplyDeadline(),
                 std::chrono::milliseconds pollStep = std::chrono::milliseconds(1));

template <typename T, typename Cookie>
Reply<T> Answer(xcb_connection_t *c, Cookie cookie, Deadline deadline = ReplyDeadline())
{
    return Owned(static_cast<T *>(AwaitReply(c, cookie.sequence, deadline)));
}

// The X error code a checked request without a reply met: 0 when it succeeded, nothing when
// the server had not dealt with it by the deadline.
std::optional<std::uint8_t> CheckRequest(xcb_connection_t *c, xcb_void_cookie_t cookie,
                                         Deadline deadline = ReplyDeadline());

// The toolkit's connection; null when the program does not run on X11 (offscreen in tests).
xcb_connection_t *QtConnection();

xcb_atom_t Atom(xcb_connection_t *c, const char *name, Deadline deadline = ReplyDeadline());

// The 32-bit values of a property of that type (at most the first 1024).
std::vector<std::uint32_t> Property32(xcb_connection_t *c, xcb_window_t window, xcb_atom_t name,
                                      xcb_atom_t type, Deadline deadline = ReplyDeadline());

// A property of 8-bit items of that type read as UTF-8; empty when it is missing.
QString PropertyText(xcb_connection_t *c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type,
                     Deadline deadline = ReplyDeadline());

// A running EWMH window manager lists request in _NET_SUPPORTED. Its check window must point to
// itself: a property left behind by a window manager that has quit is not trusted.
bool ManagerSupports(xcb_connection_t *c, xcb_window_t root, xcb_atom_t request);

// Sends a client message about window to the window manager (through root).
xcb_void_cookie_t SendToManager(xcb_connection_t *c, xcb_window_t root,
                                const xcb_client_message_event_t &message);

} // namespace platform::x11
