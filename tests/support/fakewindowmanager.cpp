/*
 * Plays a minimal EWMH window manager over its own xcb connection. start connects, listens for
 * substructure changes on the root, creates an input-only check window, and writes the check, name
 * and supported-atoms properties. activationRequests then drains events already queued on that
 * connection and keeps the _NET_ACTIVE_WINDOW client messages. quitLeavingItsAnnouncement removes
 * only the check window; the destructor removes the root's properties and disconnects.
 */
#include "support/fakewindowmanager.h"

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

FakeWindowManager::~FakeWindowManager()
{
    if (m_connection != nullptr) {
        // Closing the connection destroys the check window; the root's properties go too, so
        // that the server looks as it did before.
        if (m_root != 0) {
            // m_root stays 0 when start failed before reading the screen, so no property request
            // goes out then.
            xcb_delete_property(m_connection, m_root, atom("_NET_SUPPORTING_WM_CHECK"));
            xcb_delete_property(m_connection, m_root, atom("_NET_SUPPORTED"));
        }
        xcb_disconnect(m_connection);
    }
}

std::uint32_t FakeWindowManager::atom(const char *name)
{
    // One round trip per name. With only_if_exists 0 the server creates a missing atom, and a
    // failed request gives 0.
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, std::uint16_t(std::strlen(name)), name),
        nullptr);
    const std::uint32_t result = reply != nullptr ? reply->atom : 0;
    std::free(reply);
    return result;
}

bool FakeWindowManager::start(const QString &display)
{
    m_connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    // xcb_connect returns a connection object even on failure, so the error has to be checked
    // here; the destructor still disconnects that object.
    if (xcb_connection_has_error(m_connection) != 0) {
        m_error = QStringLiteral("no connection to ") + display;
        return false;
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    m_root = screen->root;

    // Requests to the root window reach clients that listen for its substructure changes.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);

    m_checkWindow = xcb_generate_id(m_connection);
    // A 1x1 input-only window at (-1, -1), never mapped here; it exists only to carry the
    // properties.
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_checkWindow, m_root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const std::uint32_t check = atom("_NET_SUPPORTING_WM_CHECK");
    m_activeWindowAtom = atom("_NET_ACTIVE_WINDOW");
    // Both the root and the check window name the check window, so a reader can confirm a live
    // manager by finding a window that names itself.
    for (const std::uint32_t window : {m_root, m_checkWindow}) {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, check, XCB_ATOM_WINDOW, 32,
                            1, &m_checkWindow);
    }
    const char name[] = "fakewm";
    // sizeof(name) - 1 leaves out the terminating NUL: 7 minus 1 gives the 6 bytes of fakewm.
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_checkWindow, atom("_NET_WM_NAME"),
                        atom("UTF8_STRING"), 8, sizeof(name) - 1, name);
    // The list holds _NET_SUPPORTED itself, the check atom and the active-window atom, and the
    // count of 3 below must match it.
    const std::uint32_t supported[] = {atom("_NET_SUPPORTED"), check, m_activeWindowAtom};
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_root, supported[0], XCB_ATOM_ATOM,
                        32, 3, supported);
    // A round trip: the announcement is in place before the test goes on.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    return true;
}

void FakeWindowManager::quitLeavingItsAnnouncement()
{
    // The root's properties still name the destroyed window, which a reader sees as a manager that
    // has quit.
    xcb_destroy_window(m_connection, m_checkWindow);
    // A round trip, so the window is gone before the test goes on.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

const std::vector<FakeWindowManager::ActivationRequest> &FakeWindowManager::activationRequests()
{
    // Polling does not block, so requests still in flight are picked up by a later call.
    // m_requests grows across calls and is never cleared.
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        // The top bit marks an event sent by another client, which is how these requests arrive,
        // so it is masked off before comparing.
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            const auto *message = reinterpret_cast<const xcb_client_message_event_t *>(event);
            if (message->type == m_activeWindowAtom) {
                // The requested window is the message's window, not the root; data32[0] carries
                // the source indication.
                m_requests.push_back({message->window, message->data.data32[0]});
            }
        }
        std::free(event);
    }
    return m_requests;
}
