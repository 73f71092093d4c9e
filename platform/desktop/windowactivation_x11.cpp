#include "platform/desktop/windowactivation.h"
#include "platform/desktop/x11ewmh.h"

#include <QGuiApplication>
#include <QWindow>

namespace platform {

namespace {

using x11::Answer;

// The source indication of a request made for a user's action (a pager's).
constexpr std::uint32_t kSourceUserAction = 2;

bool Fail(QString *failure, const QString &reason)
{
    if (failure != nullptr) {
        *failure = reason;
    }
    return false;
}

// A checked request's outcome; its error is reported, not left to the toolkit's handler.
bool Succeeded(xcb_connection_t *c, xcb_void_cookie_t cookie, const char *what, QString *failure)
{
    const std::optional<std::uint8_t> error = x11::CheckRequest(c, cookie);
    if (!error) {
        return Fail(failure,
                    QStringLiteral("%1 got no answer from the X server").arg(QLatin1String(what)));
    }
    if (*error != 0) {
        return Fail(
            failure,
            QStringLiteral("%1 failed with X error %2").arg(QLatin1String(what)).arg(*error));
    }
    return true;
}

bool ActivateOnX11(xcb_connection_t *c, xcb_window_t window, QString *failure)
{
    // The window's root, which also tells whether the window exists.
    const auto geometry = Answer<xcb_get_geometry_reply_t>(c, xcb_get_geometry(c, window));
    if (!geometry) {
        return Fail(failure, QStringLiteral("no window %1").arg(window));
    }
    const xcb_atom_t activeWindow = x11::Atom(c, "_NET_ACTIVE_WINDOW");
    if (x11::ManagerSupports(c, geometry->root, activeWindow)) {
        xcb_client_message_event_t request{};
        request.response_type = XCB_CLIENT_MESSAGE;
        request.format = 32;
        request.window = window;
        request.type = activeWindow;
        request.data.data32[0] = kSourceUserAction;
        request.data.data32[1] = XCB_CURRENT_TIME;
        request.data.data32[2] = XCB_NONE;
        return Succeeded(c, x11::SendToManager(c, geometry->root, request),
                         "the active-window request", failure);
    }
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    if (!Succeeded(c, xcb_configure_window_checked(c, window, XCB_CONFIG_WINDOW_STACK_MODE, &above),
                   "raising", failure)) {
        return false;
    }
    return Succeeded(
        c, xcb_set_input_focus_checked(c, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME),
        "giving the focus", failure);
}

// Without X11 only this program's own windows can be reached.
bool ActivateQtWindow(quintptr windowId, QString *failure)
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        // handle() first: winId() would create a native window for one that has none.
        if (window->handle() != nullptr && window->winId() == windowId) {
            window->raise();
            window->requestActivate();
            return true;
        }
    }
    return Fail(failure, QStringLiteral("no window %1 of this program").arg(windowId));
}

} // namespace

bool ActivateWindow(quintptr windowId, QString *failure)
{
    if (xcb_connection_t *c = x11::QtConnection()) {
        // X11 ids have 29 bits; anything else names no window.
        if (windowId == 0 || windowId > 0x1fffffffu) {
            return Fail(failure, QStringLiteral("no window %1").arg(windowId));
        }
        return ActivateOnX11(c, xcb_window_t(windowId), failure);
    }
    return ActivateQtWindow(windowId, failure);
}

} // namespace platform
