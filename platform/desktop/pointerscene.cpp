/*
 * Opens its own xcb connection for a single query and finds the default screen's root window. It
 * then walks down the window tree under the pointer to classify what the pointer is over, and
 * reads the root's active-window property together with that window's process id and title. Every
 * reply comes through XSession::await, which polls the connection's socket until the one deadline
 * set at construction, so the whole query shares one time budget. A reply that is late or an error
 * ends its step as unknown or empty.
 */
#include "platform/desktop/pointerscene.h"

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <span>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// xcb allocates each reply with malloc, so it must be released with free rather than delete.
struct FreeDeleter
{
    void operator()(void *p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// values points into the reply's buffer and is valid only while reply holds it. Moving the struct
// keeps it valid because the buffer itself does not move.
struct PropertyItems
{
    Reply<xcb_get_property_reply_t> reply; // holds the values
    std::span<const uint32_t> values;
};

// One connection to the X server, each reply awaited until a common deadline.
class XSession
{
public:
    explicit XSession(int timeoutMs)
        : m_deadline(Clock::now() + std::chrono::milliseconds(timeoutMs))
    {
        int screenNumber = 0;
        // A null display name makes xcb use DISPLAY and report the default screen's number. If
        // there are fewer screens than that number, m_root stays XCB_NONE and ok() is false.
        m_c = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(m_c))
            return;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_c));
        for (int i = 0; i < screenNumber && it.rem > 0; ++i)
            xcb_screen_next(&it);
        if (it.rem > 0)
            m_root = it.data->root;
    }
    // The connection is released even when xcb_connect returned it in an error state.
    ~XSession() { xcb_disconnect(m_c); }
    XSession(const XSession &) = delete;
    XSession &operator=(const XSession &) = delete;

    bool ok() const { return m_root != XCB_NONE && !xcb_connection_has_error(m_c); }
    xcb_connection_t *c() const { return m_c; }
    xcb_window_t root() const { return m_root; }

    // The reply of the request with this sequence number; null on error or time-out.
    template <typename T>
    Reply<T> await(unsigned int sequence)
    {
        // Flushing sends the queued request first; otherwise the wait would be for a reply the
        // server never got.
        xcb_flush(m_c);
        for (;;) {
            void *reply = nullptr;
            xcb_generic_error_t *error = nullptr;
            // Nonzero means the request is finished, with a reply or with an error. On an error
            // the reply is null, so the error is freed and null is returned.
            if (xcb_poll_for_reply(m_c, sequence, &reply, &error) != 0) {
                std::free(error);
                return Reply<T>(static_cast<T *>(reply));
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - Clock::now());
            // The remaining time is truncated to whole milliseconds, so anything under 1 ms left
            // gives up without polling. A 0 ms timeout therefore gets no reply at all.
            if (xcb_connection_has_error(m_c) || left.count() <= 0)
                return nullptr;
            pollfd fd{xcb_get_file_descriptor(m_c), POLLIN, 0};
            // poll wakes on incoming data or at the deadline, and the loop then checks the reply
            // again.
            poll(&fd, 1, static_cast<int>(left.count()));
        }
    }

    xcb_atom_t atom(const char *name)
    {
        const auto cookie = xcb_intern_atom(m_c, 0, static_cast<uint16_t>(strlen(name)), name);
        const auto reply = await<xcb_intern_atom_reply_t>(cookie.sequence);
        // A failed lookup gives XCB_ATOM_NONE, which then matches no property.
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    Reply<xcb_get_property_reply_t> property(xcb_window_t window, xcb_atom_t property,
                                             xcb_atom_t type, uint32_t longLength = 1024)
    {
        // The length is counted in 32-bit units, so 1024 reads up to 4096 bytes. The delete flag
        // is 0, so the property is left on the window.
        const auto cookie = xcb_get_property(m_c, 0, window, property, type, 0, longLength);
        return await<xcb_get_property_reply_t>(cookie.sequence);
    }

    // The 32-bit items of a property, read in place from its reply; empty when it is missing.
    PropertyItems items(xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
    {
        PropertyItems result;
        result.reply = this->property(window, property, type);
        const xcb_get_property_reply_t *reply = result.reply.get();
        // A property of another type still brings a reply, but with no value, so values stays
        // empty.
        if (!reply || reply->format != 32)
            return result;
        const int bytes = xcb_get_property_value_length(reply);
        if (bytes > 0) {
            // The byte length divided by 4 gives the item count; for example, 8 bytes give 2
            // items.
            result.values = {static_cast<const uint32_t *>(xcb_get_property_value(reply)),
                             std::size_t(bytes) / 4};
        }
        return result;
    }

    QString text(xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
    {
        const auto reply = this->property(window, property, type);
        if (!reply || reply->format != 8)
            return {};
        return QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(reply.get())),
                                 xcb_get_property_value_length(reply.get()));
    }

private:
    const Clock::time_point m_deadline;
    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_root = XCB_NONE;
};

PointerPlace PlaceUnderPointer(XSession &x)
{
    const xcb_atom_t type = x.atom("_NET_WM_WINDOW_TYPE");
    const xcb_atom_t desktop = x.atom("_NET_WM_WINDOW_TYPE_DESKTOP");
    xcb_window_t window = x.root();
    // Down the pointer's path: the frame of a window manager, then the client inside it.
    for (int depth = 0; depth < 10; ++depth) {
        const auto pointer =
            x.await<xcb_query_pointer_reply_t>(xcb_query_pointer(x.c(), window).sequence);
        if (!pointer)
            return PointerPlace::Unknown;
        // With no child, the pointer is on this window itself: the bare root counts as Desktop,
        // and any deeper window counts as Window.
        if (pointer->child == XCB_NONE)
            return window == x.root() ? PointerPlace::Desktop : PointerPlace::Window;
        window = pointer->child;
        const PropertyItems types = x.items(window, type, XCB_ATOM_ATOM);
        for (uint32_t t : types.values) {
            if (t == desktop)
                return PointerPlace::Desktop;
        }
        if (!types.values.empty())
            return PointerPlace::Window;
    }
    // Ten levels without a typed window count as Window.
    return PointerPlace::Window;
}

ForegroundWindow Foreground(XSession &x)
{
    ForegroundWindow result;
    const PropertyItems active = x.items(x.root(), x.atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    // An empty property or a value of 0 leaves id at 0, which means no foreground window.
    if (active.values.empty() || active.values.front() == XCB_NONE)
        return result;
    result.id = active.values.front();
    const PropertyItems pid = x.items(result.id, x.atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
    if (!pid.values.empty())
        result.pid = pid.values.front();
    result.title = x.text(result.id, x.atom("_NET_WM_NAME"), x.atom("UTF8_STRING"));
    // If _NET_WM_NAME is missing or empty, the title falls back to the older WM_NAME.
    if (result.title.isEmpty())
        result.title = x.text(result.id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
    return result;
}

} // namespace

PointerScene QueryPointerScene(int timeoutMs)
{
    PointerScene scene;
    XSession x(timeoutMs);
    // With no display, place stays Unknown and the foreground id stays 0.
    if (!x.ok())
        return scene;
    scene.place = PlaceUnderPointer(x);
    // This runs after the walk under the same deadline, so a slow walk can leave the foreground
    // empty.
    scene.foreground = Foreground(x);
    return scene;
}

} // namespace platform
