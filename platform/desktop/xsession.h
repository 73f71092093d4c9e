#pragma once
// A connection of its own to the X server of $DISPLAY (xcb), with the default screen's root
// window. Every reply is waited for only until the session's deadline, set when it is made, so
// a hung X server cannot hold the caller longer; a reply that failed or did not come in time is
// null. One thread at a time; the connection closes with the object.

#include "platform/desktop/x11ewmh.h"

#include <QString>

#include <cstdint>
#include <vector>
#include <xcb/xcb.h>

namespace platform {

template <typename T> using XReply = x11::Reply<T>;

class XSession
{
public:
    explicit XSession(int timeoutMs);
    ~XSession();
    XSession(const XSession &) = delete;
    XSession &operator=(const XSession &) = delete;

    bool ok() const;
    xcb_connection_t *c() const { return m_c; }
    xcb_window_t root() const { return m_root; }

    // The reply of the request with this sequence number.
    template <typename T> XReply<T> await(unsigned int sequence)
    {
        return x11::Owned(static_cast<T *>(awaitReply(sequence)));
    }

    // XCB_ATOM_NONE when it could not be had.
    xcb_atom_t atom(const char *name) { return x11::Atom(m_c, name, m_deadline); }
    // The 32-bit items of a property; empty when it is missing.
    std::vector<std::uint32_t> items(xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
    {
        return x11::Property32(m_c, window, property, type, m_deadline);
    }
    // A property of 8-bit items read as UTF-8; empty when it is missing.
    QString text(xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
    {
        return x11::PropertyText(m_c, window, property, type, m_deadline);
    }

private:
    void *awaitReply(unsigned int sequence);

    const x11::Deadline m_deadline;
    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_root = XCB_NONE;
};

} // namespace platform
