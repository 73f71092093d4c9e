/*
 * Owns the X CLIPBOARD selection from a window on its own connection and serves it on a thread.
 * take() connects, creates the window, interns atoms and claims ownership; answer() then offers
 * targets, sending data in INCR pieces when pieceBytes is positive, while ignore() counts requests
 * without answering and retakes ownership every period. serve() polls events into handle(); stop()
 * joins the thread and disconnects, and answer() and ignore() call it first so each replaces the
 * previous session.
 */
#include "support/xclipboardowner.h"

#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <xcb/xcb.h>

namespace {

xcb_atom_t Atom(xcb_connection_t *c, const QByteArray &name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, std::uint16_t(name.size()), name.constData()), nullptr);
    // A failed intern yields XCB_ATOM_NONE; the reply is freed either way.
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Sends the requestor a SelectionNotify naming the property that holds the answer, or
// XCB_ATOM_NONE to refuse.
void Notify(xcb_connection_t *c, const xcb_selection_request_event_t &request, xcb_atom_t property)
{
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = property;
    xcb_send_event(c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char *>(&notify));
}

} // namespace

XClipboardOwner::~XClipboardOwner()
{
    stop();
}

bool XClipboardOwner::take(const QString &display)
{
    m_c = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    if (xcb_connection_has_error(m_c) != 0) {
        m_error = QStringLiteral("no connection to ") + display;
        return false;
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
    m_window = xcb_generate_id(m_c);
    // A 1x1 input-only window, never mapped, that exists only to own the selection.
    xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window, screen->root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    m_clipboard = Atom(m_c, "CLIPBOARD");
    m_targetsAtom = Atom(m_c, "TARGETS");
    m_incrAtom = Atom(m_c, "INCR");
    xcb_set_selection_owner(m_c, m_window, m_clipboard, XCB_CURRENT_TIME);
    // The owner query is a round trip, so the ownership request has reached the server before the
    // check.
    xcb_get_selection_owner_reply_t *owner =
        xcb_get_selection_owner_reply(m_c, xcb_get_selection_owner(m_c, m_clipboard), nullptr);
    const bool owns = owner != nullptr && owner->owner == m_window;
    std::free(owner);
    if (!owns)
        m_error = QStringLiteral("the selection could not be taken");
    return owns;
}

bool XClipboardOwner::answer(const QString &display, const QList<Target> &targets, int pieceBytes)
{
    stop();
    m_answers = true;
    m_pieceBytes = pieceBytes;
    if (!take(display))
        return false;
    for (const Target &target : targets) {
        m_offered.append({Atom(m_c, target.name), target.data});
    }
    m_thread = std::jthread([this](const std::stop_token &stop) { serve(stop); });
    return true;
}

bool XClipboardOwner::ignore(const QString &display, std::chrono::milliseconds period)
{
    stop();
    m_answers = false;
    m_period = period;
    if (!take(display))
        return false;
    m_thread = std::jthread([this](const std::stop_token &stop) { serve(stop); });
    return true;
}

void XClipboardOwner::stop()
{
    if (m_thread.joinable()) {
        m_thread.request_stop();
        // The thread uses m_c, so it is joined before the connection is closed.
        m_thread.join();
    }
    if (m_c != nullptr) {
        xcb_disconnect(m_c); // its window, and with it the selection, goes
        m_c = nullptr;
    }
    m_offered.clear();
    // Clears the INCR transfer so no earlier requestor is served again.
    m_transfer = {};
}

void XClipboardOwner::serve(const std::stop_token &stop)
{
    using Clock = std::chrono::steady_clock;
    auto nextTake = Clock::now() + m_period;
    while (!stop.stop_requested() && xcb_connection_has_error(m_c) == 0) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_c)) {
            handle(event);
            std::free(event);
        }
        // In ignore mode ownership is taken back every m_period, in case another client took it.
        if (!m_answers && Clock::now() >= nextTake) {
            xcb_set_selection_owner(m_c, m_window, m_clipboard, XCB_CURRENT_TIME);
            nextTake = Clock::now() + m_period;
        }
        xcb_flush(m_c);
        // Short waits, so that a stop is seen soon.
        pollfd fd{xcb_get_file_descriptor(m_c), POLLIN, 0};
        ::poll(&fd, 1, 20);
    }
}

void XClipboardOwner::handle(void *raw)
{
    const auto *event = static_cast<const xcb_generic_event_t *>(raw);
    // The top bit marks events sent with SendEvent; masking it handles those too.
    const int type = event->response_type & 0x7f;
    if (type == XCB_PROPERTY_NOTIFY) {
        // The requestor took the last INCR piece: the next one, and an empty one at the end.
        const auto *change = static_cast<const xcb_property_notify_event_t *>(raw);
        if (change->state != XCB_PROPERTY_DELETE || change->window != m_transfer.requestor ||
            change->atom != m_transfer.property || m_transfer.ended)
            return;
        // Example: 10 bytes with pieceBytes 4 go out as 4, 4 and 2 bytes, then a zero-length piece
        // that sets ended, after which further deletes are ignored.
        const QByteArray piece = m_transfer.left.left(m_pieceBytes);
        m_transfer.left.remove(0, piece.size());
        m_transfer.ended = piece.isEmpty();
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_transfer.requestor, m_transfer.property,
                            m_transfer.type, 8, std::uint32_t(piece.size()), piece.constData());
        return;
    }
    if (type != XCB_SELECTION_REQUEST)
        return;
    // Requests are counted in both modes; when ignoring, the requestor gets no notify and keeps
    // waiting.
    ++m_requests;
    if (!m_answers)
        return;
    const auto &request = *static_cast<const xcb_selection_request_event_t *>(raw);
    // An old requestor names no property: the target's name is the one to use.
    const xcb_atom_t property =
        request.property != xcb_atom_t(XCB_ATOM_NONE) ? request.property : request.target;
    if (request.target == m_targetsAtom) {
        // TARGETS lists itself followed by every offered atom, as 32-bit atoms.
        QList<xcb_atom_t> atoms{m_targetsAtom};
        for (const Offered &offered : std::as_const(m_offered))
            atoms.append(offered.atom);
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM,
                            32, std::uint32_t(atoms.size()), atoms.constData());
        Notify(m_c, request, property);
        return;
    }
    for (const Offered &offered : std::as_const(m_offered)) {
        if (offered.atom != request.target)
            continue;
        if (m_pieceBytes > 0) {
            // Pieces follow as the requestor deletes the property; one answer at a time.
            const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
            // Selecting property changes on the requestor's window is what delivers the
            // PropertyNotify deletes that drive the pieces.
            xcb_change_window_attributes(m_c, request.requestor, XCB_CW_EVENT_MASK, &mask);
            // Only one INCR transfer is tracked; a newer request replaces it.
            m_transfer = {request.requestor, property, offered.atom, offered.data, false};
            const std::uint32_t size = std::uint32_t(offered.data.size());
            // The INCR property holds only the total size; the data follows from the
            // PropertyNotify branch above.
            xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, request.requestor, property, m_incrAtom,
                                32, 1, &size);
        } else {
            xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, request.requestor, property,
                                offered.atom, 8, std::uint32_t(offered.data.size()),
                                offered.data.constData());
        }
        Notify(m_c, request, property);
        return;
    }
    // A target not offered is refused.
    Notify(m_c, request, XCB_ATOM_NONE);
}
