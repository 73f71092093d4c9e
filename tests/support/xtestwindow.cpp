/*
 * Builds and queries a bare X window over a connection of its own. The constructor connects,
 * creates an input-output window with a white background on the first screen's root, tags it with
 * one _NET_WM_WINDOW_TYPE atom and maps it. The other methods either change the window (pointer
 * warp, restacking, strut) or read back what a window manager publishes on the root, through two
 * local helpers that intern atoms and read 32-bit root properties. Each method that changes the
 * server ends by waiting on a GetInputFocus reply, so every earlier request has been handled when
 * it returns. The connection lives as long as the object and is closed in the destructor.
 */
#include "support/xtestwindow.h"

#include <cstdlib>
#include <cstring>
#include <vector>
#include <xcb/xcb.h>

namespace {

// Interns with only_if_exists set to 0, so the server creates an atom it does not know yet; a null
// reply gives XCB_ATOM_NONE.
xcb_atom_t Atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The 32-bit values of a root window property; empty when unset.
std::vector<uint32_t> RootValues(xcb_connection_t *c, xcb_window_t root, const char *name,
                                 xcb_atom_t type)
{
    // Reads up to 1024 32-bit units from offset 0 without deleting the property; a property of
    // another type comes back with no value bytes, so the vector stays empty.
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, Atom(c, name), type, 0, 1024), nullptr);
    std::vector<uint32_t> values;
    if (reply != nullptr && reply->format == 32) {
        const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply));
        // The value length is in bytes, so dividing by 4 gives the count of values: a
        // _NET_WORKAREA of two desktops is 32 bytes, which gives 8 values.
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

} // namespace

// True selects the _DESKTOP type and false the _NORMAL type; everything else happens in the other
// constructor.
XTestWindow::XTestWindow(const QString &display, const QRect &geometry, bool desktopType)
    : XTestWindow(display, geometry,
                  desktopType ? "_NET_WM_WINDOW_TYPE_DESKTOP" : "_NET_WM_WINDOW_TYPE_NORMAL")
{}

XTestWindow::XTestWindow(const QString &display, const QRect &geometry, const char *type)
    : m_geometry(geometry)
{
    int screenNumber = 0;
    m_c = xcb_connect(display.toLocal8Bit().constData(), &screenNumber);
    // An errored connection stays in m_c, so the destructor still disconnects it and ok() reports
    // false because m_window is still 0.
    if (xcb_connection_has_error(m_c))
        return;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
    m_root = screen->root;
    m_window = xcb_generate_id(m_c);
    // Only XCB_CW_BACK_PIXEL is in the value mask, so exactly one value is given.
    const uint32_t values[] = {screen->white_pixel};
    xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window, m_root, int16_t(geometry.x()),
                      int16_t(geometry.y()), uint16_t(geometry.width()),
                      uint16_t(geometry.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL, values);
    const xcb_atom_t kind = Atom(m_c, type);
    xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_window, Atom(m_c, "_NET_WM_WINDOW_TYPE"),
                        XCB_ATOM_ATOM, 32, 1, &kind);
    xcb_map_window(m_c, m_window);
    // The reply is awaited only to sync: X handles a connection's requests in order, so once it
    // arrives the create, property and map requests are done. The reply is freed unread.
    std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
}

XTestWindow::~XTestWindow()
{
    if (m_c != nullptr)
        xcb_disconnect(m_c);
}

bool XTestWindow::ok() const
{
    return m_c != nullptr && !xcb_connection_has_error(m_c) && m_window != 0;
}

void XTestWindow::pointAt()
{
    const QPoint middle = m_geometry.center();
    // With no source window the pointer moves unconditionally, in root coordinates. QRect::center
    // uses inclusive edges: a geometry of (100, 50, 200, 100) gives (199, 99).
    xcb_warp_pointer(m_c, XCB_NONE, m_root, 0, 0, 0, 0, int16_t(middle.x()), int16_t(middle.y()));
    std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
}

void XTestWindow::lower()
{
    // Below with no sibling puts the window at the bottom of its siblings.
    const uint32_t below = XCB_STACK_MODE_BELOW;
    xcb_configure_window(m_c, m_window, XCB_CONFIG_WINDOW_STACK_MODE, &below);
    std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
}

bool XTestWindow::isTopmost()
{
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(m_c, xcb_query_tree(m_c, m_root), nullptr);
    if (tree == nullptr)
        return false;
    const int count = xcb_query_tree_children_length(tree);
    const xcb_window_t *children = xcb_query_tree_children(tree);
    // The children come bottom first; the agent's own windows may be mapped above: look for
    // this window among the mapped top of the stack.
    bool topmost = false;
    // Children that are unmapped or unviewable, or whose attributes reply is null, are skipped.
    // The first viewable child from the top decides the answer.
    for (int i = count - 1; i >= 0; --i) {
        xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
            m_c, xcb_get_window_attributes(m_c, children[i]), nullptr);
        const bool viewable =
            attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        if (!viewable)
            continue;
        // With children [A, this, B] and B unmapped the result is true; if B is viewable it is
        // false.
        topmost = children[i] == m_window;
        break;
    }
    std::free(tree);
    return topmost;
}

std::uint32_t XTestWindow::activeWindow()
{
    const std::vector<uint32_t> active =
        RootValues(m_c, m_root, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW);
    return active.empty() ? 0 : active.front();
}

void XTestWindow::reserveTopStrip()
{
    // Left, right, top and bottom, then where each begins and ends along its edge.
    uint32_t strut[12] = {};
    // Index 2 is the top reservation: the window's bottom plus one rows from the screen's top. A
    // window at y 0 with height 30 has bottom 29 and reserves 30. Indexes 8 and 9 are the first
    // and last column of that strip, which QRect's inclusive right gives directly.
    strut[2] = uint32_t(m_geometry.bottom() + 1);
    strut[8] = uint32_t(m_geometry.left());
    strut[9] = uint32_t(m_geometry.right());
    xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_window, Atom(m_c, "_NET_WM_STRUT_PARTIAL"),
                        XCB_ATOM_CARDINAL, 32, 12, strut);
    std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
}

int XTestWindow::workAreaTop()
{
    const std::vector<uint32_t> current =
        RootValues(m_c, m_root, "_NET_CURRENT_DESKTOP", XCB_ATOM_CARDINAL);
    const std::vector<uint32_t> areas = RootValues(m_c, m_root, "_NET_WORKAREA", XCB_ATOM_CARDINAL);
    // With desktop 2 the code reads areas[9], the y of the third quadruple, so it needs at least
    // 12 values; fewer gives -1. An unset current desktop counts as desktop 0.
    const std::size_t desktop = current.empty() ? 0 : current.front();
    // x, y, width, height for each desktop
    return areas.size() < 4 * (desktop + 1) ? -1 : int(areas[4 * desktop + 1]);
}
