#include "platform/desktop/x11ewmh.h"
#include "support/xvfbdisplay.h"

#include <gtest/gtest.h>
#include <signal.h>

namespace platform::x11 {
namespace {

using namespace std::chrono_literals;

// A request without a reply is checked within a bound: its error, its success, and a server
// that does not answer at all (stopped) all come back in time.
TEST(X11Requests, ACheckedRequestIsAnsweredOrGivenUpByItsDeadline)
{
    if (!XvfbDisplay::toolsAvailable())
        GTEST_SKIP() << "Xvfb, xdotool, xwininfo or dbus-daemon missing";
    XvfbDisplay x;
    ASSERT_TRUE(x.start(320, 200)) << x.error().toStdString();
    int screen = 0;
    xcb_connection_t *c = xcb_connect(x.display().toLocal8Bit().constData(), &screen);
    ASSERT_EQ(xcb_connection_has_error(c), 0);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, root, 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    const auto raise = [&](xcb_window_t w) {
        return xcb_configure_window_checked(c, w, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    };

    EXPECT_EQ(CheckRequest(c, raise(window)), std::uint8_t(0));
    EXPECT_EQ(CheckRequest(c, raise(window + 1000)), std::uint8_t(XCB_WINDOW));

    ASSERT_EQ(::kill(pid_t(x.serverPid()), SIGSTOP), 0);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(CheckRequest(c, raise(window), started + 200ms), std::nullopt);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 30s);
    ASSERT_EQ(::kill(pid_t(x.serverPid()), SIGCONT), 0);
    xcb_disconnect(c);
}

} // namespace
} // namespace platform::x11
