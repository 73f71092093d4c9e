/*
 * Opens a private xcb connection, finds the root window of the screen that xcb_connect chose for
 * $DISPLAY, and fixes at construction the deadline that bounds every later wait.
 */
#include "platform/desktop/xsession.h"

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
    // When the screen number is beyond the listed screens, m_root stays XCB_NONE and ok() returns
    // false.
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

// A one-hour poll step means the socket wait is bounded by the deadline alone.
void *XSession::awaitReply(unsigned int sequence)
{
    // Nobody else reads this connection: wait for the reply itself.
    return x11::AwaitReply(m_c, sequence, m_deadline, std::chrono::hours(1));
}

} // namespace platform
