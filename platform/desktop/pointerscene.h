#pragma once
// What lies under the mouse pointer, and which window has the focus, asked of the X server
// over a connection of its own (xcb): the desktop (a window of type _NET_WM_WINDOW_TYPE_DESKTOP
// on the pointer's path, or the bare root window) or some other window, and the foreground
// window from the root's _NET_ACTIVE_WINDOW with its process id and title.
//
// Any thread. Every reply is waited for only until the call's deadline, so a hung X server
// cannot hold the caller longer; what did not arrive in time counts as unknown.

#include <QString>

#include <cstdint>

namespace platform {

enum class PointerPlace
{
    Unknown, // no display, or no answer in time
    Desktop,
    Window,
};

struct ForegroundWindow
{
    std::uint32_t id = 0; // 0: no foreground window
    std::int64_t pid = -1;
    QString title;
};

struct PointerScene
{
    PointerPlace place = PointerPlace::Unknown;
    ForegroundWindow foreground;
};

PointerScene QueryPointerScene(int timeoutMs);

} // namespace platform
