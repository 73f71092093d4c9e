#include "platform/desktop/pointerscene.h"

#include "platform/desktop/xsession.h"

#include <vector>

namespace platform {

namespace {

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
        if (pointer->child == XCB_NONE)
            return window == x.root() ? PointerPlace::Desktop : PointerPlace::Window;
        window = pointer->child;
        const std::vector<uint32_t> types = x.items(window, type, XCB_ATOM_ATOM);
        for (uint32_t t : types) {
            if (t == desktop)
                return PointerPlace::Desktop;
        }
        if (!types.empty())
            return PointerPlace::Window;
    }
    return PointerPlace::Window;
}

ForegroundWindow Foreground(XSession &x)
{
    ForegroundWindow result;
    const std::vector<uint32_t> active =
        x.items(x.root(), x.atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    if (active.empty() || active.front() == XCB_NONE)
        return result;
    result.id = active.front();
    const std::vector<uint32_t> pid = x.items(result.id, x.atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
    if (!pid.empty())
        result.pid = pid.front();
    result.title = x.text(result.id, x.atom("_NET_WM_NAME"), x.atom("UTF8_STRING"));
    if (result.title.isEmpty())
        result.title = x.text(result.id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
    return result;
}

} // namespace

PointerScene QueryPointerScene(int timeoutMs)
{
    PointerScene scene;
    XSession x(timeoutMs);
    if (!x.ok())
        return scene;
    scene.place = PlaceUnderPointer(x);
    scene.foreground = Foreground(x);
    return scene;
}

} // namespace platform
