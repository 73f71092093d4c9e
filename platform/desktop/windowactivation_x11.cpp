#include "platform/desktop/windowactivation.h"

#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

namespace platform {

namespace {

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Reply<T> Owned(T *reply)
{
    return Reply<T>(reply, &std::free);
}

// A request's reply, or null; an error is taken here rather than left to the toolkit's handler,
// which would log it.
template <typename T, typename Cookie>
Reply<T> Answer(xcb_connection_t *c,
                T *(*reply)(xcb_connection_t *, Cookie, xcb_generic_error_t **), Cookie cookie)
{
    xcb_generic_error_t *error = nullptr;
    Reply<T> answer = Owned(reply(c, cookie, &error));
    std::free(error);
    return answer;
}

// The source indication of a request made for a user's action (a pager's).
constexpr std::uint32_t kSourceUserAction = 2;

xcb_connection_t *QtX11Connection()
{
    auto *x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t *c, const char *name)
{
    const auto reply = Answer(c, &xcb_intern_atom_reply,
                              xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The 32-bit values of a property (at most the first 1024).
std::vector<std::uint32_t> Property32(xcb_connection_t *c, xcb_window_t window, xcb_atom_t name,
                                      xcb_atom_t type)
{
    const auto reply =
        Answer(c, &xcb_get_property_reply, xcb_get_property(c, 0, window, name, type, 0, 1024));
    if (!reply || reply->format != 32 || reply->type != type) {
        return {};
    }
    const auto *values = static_cast<const std::uint32_t *>(xcb_get_property_value(reply.get()));
    return std::vector<std::uint32_t>(values,
                                      values + xcb_get_property_value_length(reply.get()) / 4);
}

// A running EWMH window manager that takes active-window requests. Its check window must point
// to itself: a property left behind by a window manager that has quit is not trusted.
bool ManagerTakesActivation(xcb_connection_t *c, xcb_window_t root, xcb_atom_t activeWindow)
{
    const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
    const auto fromRoot = Property32(c, root, check, XCB_ATOM_WINDOW);
    if (fromRoot.empty() || Property32(c, fromRoot.front(), check, XCB_ATOM_WINDOW) != fromRoot) {
        return false;
    }
    for (const std::uint32_t atom : Property32(c, root, Atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM)) {
        if (atom == activeWindow) {
            return true;
        }
    }
    return false;
}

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
    const auto error = Owned(xcb_request_check(c, cookie));
    if (error) {
        return Fail(failure, QStringLiteral("%1 failed with X error %2")
                                 .arg(QLatin1String(what))
                                 .arg(error->error_code));
    }
    return true;
}

bool ActivateOnX11(xcb_connection_t *c, xcb_window_t window, QString *failure)
{
    // The window's root, which also tells whether the window exists.
    const auto geometry = Answer(c, &xcb_get_geometry_reply, xcb_get_geometry(c, window));
    if (!geometry) {
        return Fail(failure, QStringLiteral("no window %1").arg(window));
    }
    const xcb_atom_t activeWindow = Atom(c, "_NET_ACTIVE_WINDOW");
    if (ManagerTakesActivation(c, geometry->root, activeWindow)) {
        xcb_client_message_event_t request{};
        request.response_type = XCB_CLIENT_MESSAGE;
        request.format = 32;
        request.window = window;
        request.type = activeWindow;
        request.data.data32[0] = kSourceUserAction;
        request.data.data32[1] = XCB_CURRENT_TIME;
        request.data.data32[2] = XCB_NONE;
        const xcb_void_cookie_t sent = xcb_send_event_checked(
            c, 0, geometry->root,
            XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
            reinterpret_cast<const char *>(&request));
        return Succeeded(c, sent, "the active-window request", failure);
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
    if (xcb_connection_t *c = QtX11Connection()) {
        // X11 ids have 29 bits; anything else names no window.
        if (windowId == 0 || windowId > 0x1fffffffu) {
            return Fail(failure, QStringLiteral("no window %1").arg(windowId));
        }
        return ActivateOnX11(c, xcb_window_t(windowId), failure);
    }
    return ActivateQtWindow(windowId, failure);
}

} // namespace platform
