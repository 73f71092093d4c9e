/*
 * Provides helpers for talking to the X server through xcb with bounded waits. AwaitReply is at
 * the core: it flushes, polls for the reply without blocking, and between polls waits on the
 * connection's socket for the shorter of pollStep and the time left. Answer, Atom, Property32 and
 * PropertyText are built on it. CheckRequest uses a following GetInputFocus round trip to learn
 * whether a void request's error has arrived. ManagerSupports uses the property readers to confirm
 * a live EWMH manager, and SendToManager sends a client message to the root window.
 */
#include "platform/desktop/x11ewmh.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <xcb/xcbext.h>

namespace platform::x11 {

Deadline ReplyDeadline()
{
    return std::chrono::steady_clock::now() + std::chrono::seconds(1);
}

void *AwaitReply(xcb_connection_t *c, unsigned int sequence, Deadline deadline,
                 std::chrono::milliseconds pollStep)
{
    xcb_flush(c);
    for (;;) {
        void *reply = nullptr;
        xcb_generic_error_t *error = nullptr;
        // A nonzero result means the sequence is settled: either the reply or the error was taken.
        // The error is freed, and reply is null when there was an error.
        if (xcb_poll_for_reply(c, sequence, &reply, &error) != 0) {
            std::free(error);
            return reply;
        }
        // Rounding up means a fraction of a millisecond still gets one wait; 0.3 ms left becomes 1
        // ms rather than 0, which would end the wait.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (xcb_connection_has_error(c) != 0 || left.count() <= 0) {
            // Discarding tells xcb to drop a reply that arrives later, so it does not pile up on
            // the connection.
            xcb_discard_reply(c, sequence);
            return nullptr;
        }
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        // The poll only paces the loop and its result is ignored; the next xcb_poll_for_reply
        // decides.
        poll(&fd, 1, int(std::min(left, pollStep).count()));
    }
}

std::optional<std::uint8_t> CheckRequest(xcb_connection_t *c, xcb_void_cookie_t cookie,
                                         Deadline deadline)
{
    // Once the reply of a request sent after it has come, the server has dealt with this one
    // (xcb_request_check would wait for that without a bound).
    if (!Answer<xcb_get_input_focus_reply_t>(c, xcb_get_input_focus(c), deadline)) {
        xcb_discard_reply(c, cookie.sequence);
        return std::nullopt;
    }
    void *reply = nullptr;
    xcb_generic_error_t *error = nullptr;
    // Replies come in order, so once the focus reply is in, any error for the earlier cookie is
    // already in too, and this poll collects it without waiting.
    xcb_poll_for_reply(c, cookie.sequence, &reply, &error);
    std::free(reply);
    const auto owned = Owned(error);
    // When no error was recorded, the request succeeded, giving code 0.
    return owned ? owned->error_code : std::uint8_t(0);
}

xcb_connection_t *QtConnection()
{
    auto *x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t *c, const char *name, Deadline deadline)
{
    const auto reply = Answer<xcb_intern_atom_reply_t>(
        c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), deadline);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::vector<std::uint32_t> Property32(xcb_connection_t *c, xcb_window_t window, xcb_atom_t name,
                                      xcb_atom_t type, Deadline deadline)
{
    const auto reply = Answer<xcb_get_property_reply_t>(
        c, xcb_get_property(c, 0, window, name, type, 0, 1024), deadline);
    // The type is checked as well as the format, so a property of another type yields an empty
    // list.
    if (!reply || reply->format != 32 || reply->type != type) {
        return {};
    }
    const auto *values = static_cast<const std::uint32_t *>(xcb_get_property_value(reply.get()));
    // The value length is in bytes, so dividing by 4 gives the number of 32-bit items; 16 bytes
    // give 4 items.
    return std::vector<std::uint32_t>(values,
                                      values + xcb_get_property_value_length(reply.get()) / 4);
}

QString PropertyText(xcb_connection_t *c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type,
                     Deadline deadline)
{
    const auto reply = Answer<xcb_get_property_reply_t>(
        c, xcb_get_property(c, 0, window, name, type, 0, 1024), deadline);
    if (!reply || reply->format != 8)
        return {};
    return QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(reply.get())),
                             xcb_get_property_value_length(reply.get()));
}

bool ManagerSupports(xcb_connection_t *c, xcb_window_t root, xcb_atom_t request)
{
    const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
    const auto fromRoot = Property32(c, root, check, XCB_ATOM_WINDOW);
    // The check window named on the root must carry the same property naming itself; otherwise the
    // root's value is not accepted, and the manager counts as absent.
    if (fromRoot.empty() || Property32(c, fromRoot.front(), check, XCB_ATOM_WINDOW) != fromRoot) {
        return false;
    }
    for (const std::uint32_t atom : Property32(c, root, Atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM)) {
        if (atom == request) {
            return true;
        }
    }
    return false;
}

xcb_void_cookie_t SendToManager(xcb_connection_t *c, xcb_window_t root,
                                const xcb_client_message_event_t &message)
{
    // With the substructure masks, the event goes to the client that selects redirection on the
    // root, which is the window manager.
    return xcb_send_event_checked(
        c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char *>(&message));
}

} // namespace platform::x11
