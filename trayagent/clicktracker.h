#pragma once
// The click logic of the tray icon, apart from any display: raw button events and the ticks of
// a double-click timer go in, the icon's events come out. A left click is raised once, at the
// timer's tick when the button was released within the double-click time, or at the release
// when it was held longer; a double click raises DblClick (and the menu's default item) and no
// Click. A right press opens the menu, and so does a left press when the menu pops up by the
// left button. Nothing happens while the icon is disabled. Main thread; the timer is injected.

#include <functional>
#include <vector>

namespace trayagent {

enum class TrayButton
{
    Left,
    Right,
    Middle
};

enum class TrayEventKind
{
    MouseDown,
    MouseUp,
    Click,
    DblClick,
    Popup,       // open the menu at the cursor; button says which press asked for it
    DefaultItem, // click the menu's default item
    BalloonClick,
};

struct TrayEvent
{
    TrayEventKind kind;
    TrayButton button = TrayButton::Left;
    bool operator==(const TrayEvent &) const = default;
};

// The double-click timer: single interval, ticks until stopped. Starting a running timer does
// not restart it.
class ClickTimer
{
public:
    virtual ~ClickTimer() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

struct TrayClickSettings
{
    bool enabled = true;
    bool popupByLeftButton = false;
    bool menuPopsUp = false;     // a menu is set and its automatic popup is on
    bool menuHasDefault = false; // the menu has a default item
};

class TClickTracker
{
public:
    using Sink = std::function<void(const TrayEvent &)>;

    TClickTracker(ClickTimer &timer, Sink sink)
        : m_timer(timer)
        , m_sink(std::move(sink))
    {}

    TrayClickSettings settings;

    void buttonDown(TrayButton button);
    void buttonUp(TrayButton button);
    void leftDoubleClick();
    void balloonClicked();
    // The double-click timer has run out.
    void tick();

    // A platform that reports only whole activations: a second one within the double-click
    // time is the double click.
    void activated();

private:
    void raise(TrayEventKind kind, TrayButton button = TrayButton::Left)
    {
        m_sink({kind, button});
    }

    ClickTimer &m_timer;
    Sink m_sink;
    bool m_clickStart = false;
    bool m_clickReady = false;
    bool m_isDblClick = false;
};

} // namespace trayagent
