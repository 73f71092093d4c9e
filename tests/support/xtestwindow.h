#pragma once
// A plain X window made by the test itself on a given display (no toolkit): mapped at a place,
// of type _NET_WM_WINDOW_TYPE_NORMAL, _DESKTOP or another, with the pointer moved over it on
// request, a strip along the top of the screen reserved by it as a panel does, and questions
// about the root's _NET_ACTIVE_WINDOW and work area and the window's stacking. Test thread only.

#include <QRect>
#include <QString>

#include <cstdint>

struct xcb_connection_t;

class XTestWindow
{
public:
    XTestWindow(const QString &display, const QRect &geometry, bool desktopType);
    // type: the _NET_WM_WINDOW_TYPE_ name, e.g. "_NET_WM_WINDOW_TYPE_DOCK".
    XTestWindow(const QString &display, const QRect &geometry, const char *type);
    ~XTestWindow();
    XTestWindow(const XTestWindow &) = delete;
    XTestWindow &operator=(const XTestWindow &) = delete;

    bool ok() const;
    std::uint32_t id() const { return m_window; }
    // Moves the pointer to the window's middle.
    void pointAt();
    // Puts another window above this one.
    void lower();
    // Whether this window is the topmost child of the root now.
    bool isTopmost();
    // The root's _NET_ACTIVE_WINDOW; 0 when unset.
    std::uint32_t activeWindow();
    // Reserves the strip of the screen's top edge down to the window's bottom, along its width
    // (_NET_WM_STRUT_PARTIAL), as a top panel does.
    void reserveTopStrip();
    // The top of the work area that a window manager publishes now (_NET_WORKAREA of the current
    // desktop); -1 when there is none.
    int workAreaTop();

private:
    xcb_connection_t *m_c = nullptr;
    std::uint32_t m_root = 0;
    std::uint32_t m_window = 0;
    QRect m_geometry;
};
