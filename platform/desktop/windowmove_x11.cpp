#include "platform/desktop/windowmove.h"
#include "platform/desktop/x11ewmh.h"

#include <QPoint>
#include <QWindow>

#include <optional>

namespace platform {

namespace {

// _NET_WM_MOVERESIZE directions, its button and source indication.
constexpr std::uint32_t kMove = 8;
constexpr std::uint32_t kCancel = 11;
constexpr std::uint32_t kLeftButton = 1;
constexpr std::uint32_t kSourceApplication = 1;

struct Target
{
    xcb_connection_t *c = nullptr;
    xcb_window_t window = XCB_NONE;
    xcb_window_t root = XCB_NONE;
    xcb_atom_t request = XCB_ATOM_NONE;
};

// The window on X11, with its root.
std::optional<Target> OnX11(QWindow *window)
{
    Target t;
    t.c = x11::QtConnection();
    if (t.c == nullptr || window == nullptr || window->handle() == nullptr) {
        return std::nullopt;
    }
    t.window = xcb_window_t(window->winId());
    const auto geometry =
        x11::Answer<xcb_get_geometry_reply_t>(t.c, xcb_get_geometry(t.c, t.window));
    if (!geometry) {
        return std::nullopt;
    }
    t.root = geometry->root;
    return t;
}

// The window on X11 under a window manager that takes move requests.
std::optional<Target> MovableByManager(QWindow *window)
{
    std::optional<Target> t = OnX11(window);
    if (!t) {
        return std::nullopt;
    }
    t->request = x11::Atom(t->c, "_NET_WM_MOVERESIZE");
    if (!x11::ManagerSupports(t->c, t->root, t->request)) {
        return std::nullopt;
    }
    return t;
}

void Send(const Target &t, const QPoint &at, std::uint32_t direction)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = t.window;
    message.type = t.request;
    message.data.data32[0] = std::uint32_t(at.x());
    message.data.data32[1] = std::uint32_t(at.y());
    message.data.data32[2] = direction;
    message.data.data32[3] = kLeftButton;
    message.data.data32[4] = kSourceApplication;
    // Not waited for: the window and its root were there a moment ago.
    xcb_discard_reply(t.c, x11::SendToManager(t.c, t.root, message).sequence);
    xcb_flush(t.c);
}

} // namespace

bool StartWindowMove(QWindow *window, const QPoint &pressedAt)
{
    const std::optional<Target> target = MovableByManager(window);
    if (!target) {
        return false;
    }
    // The press gave this program the pointer; the window manager can take it only once it is
    // let go.
    xcb_ungrab_pointer(target->c, XCB_CURRENT_TIME);
    const qreal scale = window->devicePixelRatio();
    Send(*target, QPoint(qRound(pressedAt.x() * scale), qRound(pressedAt.y() * scale)), kMove);
    return true;
}

bool WindowMoveGoesOn(QWindow *window)
{
    const std::optional<Target> target = OnX11(window);
    if (!target) {
        return false;
    }
    const auto pointer = x11::Answer<xcb_query_pointer_reply_t>(
        target->c, xcb_query_pointer(target->c, target->root));
    return pointer && (pointer->mask & XCB_KEY_BUT_MASK_BUTTON_1) != 0;
}

void CancelWindowMove(QWindow *window)
{
    if (const std::optional<Target> target = MovableByManager(window)) {
        Send(*target, QPoint(), kCancel);
    }
}

} // namespace platform
