#include "platform/desktop/xsession.h"

#include <cstring>
#include <poll.h>
#include <xcb/xcbext.h>

namespace platform {

XSession::XSession(int timeoutMs)
    : m_deadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs))
{
    int screenNumber = 0;
    m_c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(m_c))
        return;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_c));
    for (int i = 0; i < screenNumber && it.rem > 0; ++i)
        xcb_screen_next(&it);
    if (it.rem > 0)
        m_root = it.data->root;
}

XSession::~XSession()
{
    xcb_disconnect(m_c);
}

bool XSession::ok() const
{
    return m_root != XCB_NONE && !xcb_connection_has_error(m_c);
}

void *XSession::awaitReply(unsigned int sequence)
{
    xcb_flush(m_c);
    for (;;) {
        void *reply = nullptr;
        xcb_generic_error_t *error = nullptr;
        if (xcb_poll_for_reply(m_c, sequence, &reply, &error) != 0) {
            std::free(error);
            return reply;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            m_deadline - std::chrono::steady_clock::now());
        if (xcb_connection_has_error(m_c) || left.count() <= 0)
            return nullptr;
        pollfd fd{xcb_get_file_descriptor(m_c), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left.count()));
    }
}

xcb_atom_t XSession::atom(const char *name)
{
    const auto cookie = xcb_intern_atom(m_c, 0, static_cast<uint16_t>(std::strlen(name)), name);
    const auto reply = await<xcb_intern_atom_reply_t>(cookie.sequence);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

XReply<xcb_get_property_reply_t> XSession::property(xcb_window_t window, xcb_atom_t property,
                                                    xcb_atom_t type, std::uint32_t longLength)
{
    const auto cookie = xcb_get_property(m_c, 0, window, property, type, 0, longLength);
    return await<xcb_get_property_reply_t>(cookie.sequence);
}

std::vector<std::uint32_t> XSession::items(xcb_window_t window, xcb_atom_t property,
                                           xcb_atom_t type)
{
    const auto reply = this->property(window, property, type);
    if (!reply || reply->format != 32)
        return {};
    const auto *data = static_cast<const std::uint32_t *>(xcb_get_property_value(reply.get()));
    return {data, data + xcb_get_property_value_length(reply.get()) / 4};
}

QString XSession::text(xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    const auto reply = this->property(window, property, type);
    if (!reply || reply->format != 8)
        return {};
    return QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(reply.get())),
                             xcb_get_property_value_length(reply.get()));
}

} // namespace platform
