#pragma once
// Whether the user has a graphical session the program can show itself in: the toolkit runs on
// a display (Qt platform xcb or wayland*), not headless (offscreen, minimal). The chat window
// writes join notices only then. Main thread (it asks the running QGuiApplication); tests
// replace the probes to play a desktop, its absence or a failing query.

#include <QString>

#include <functional>

namespace platform {

// The two questions GF_IsGuiActive asks in turn; an empty member keeps the default.
struct GuiSessionProbes
{
    // Is the program's toolkit on a display?
    std::function<bool()> onDisplay;
    // Asked when it is not: does a desktop run in the program's own session? By default no, as
    // a program whose toolkit is headless has nowhere to show anything.
    std::function<bool()> desktopInSession;
};

void setGuiSessionProbes(GuiSessionProbes probes);

// True for the Qt platforms that put windows on a real display.
bool isDisplayPlatform(const QString &platformName);

} // namespace platform

// True when a graphical session is present. A failing probe is logged; a failure of the second
// gives false.
bool GF_IsGuiActive();
