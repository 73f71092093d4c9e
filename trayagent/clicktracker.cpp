/*
 * Turns raw tray button presses, activations and timer ticks into icon events sent through raise.
 * Three flags carry a left click between calls: m_clickStart from press to release, m_clickReady
 * from release to the timer's tick, and m_isDblClick from a double click to the tick that clears
 * it.
 */
#include "trayagent/clicktracker.h"

namespace trayagent {

void TClickTracker::buttonDown(TrayButton button)
{
    if (!settings.enabled)
        return;
    switch (button) {
    case TrayButton::Left:
        // Starting the timer opens the double-click window; buttonUp and tick read whether it
        // still runs.
        m_timer.start();
        raise(TrayEventKind::MouseDown, button);
        m_clickStart = true;
        if (settings.popupByLeftButton && settings.menuPopsUp)
            raise(TrayEventKind::Popup, button);
        break;
    case TrayButton::Right:
        raise(TrayEventKind::MouseDown, button);
        if (settings.menuPopsUp)
            raise(TrayEventKind::Popup, button);
        break;
    case TrayButton::Middle:
        raise(TrayEventKind::MouseDown, button);
        break;
    }
}

void TClickTracker::buttonUp(TrayButton button)
{
    if (!settings.enabled)
        return;
    // Only a left press that buttonDown recorded becomes a click; any other release raises only
    // MouseUp.
    if (button == TrayButton::Left && m_clickStart) {
        m_clickReady = true;
        // Held longer than the double-click time: the click is due now.
        if (!m_timer.isActive()) {
            m_clickStart = false;
            m_clickReady = false;
            raise(TrayEventKind::Click);
        }
    }
    if (button == TrayButton::Left)
        m_clickStart = false;
    raise(TrayEventKind::MouseUp, button);
}

void TClickTracker::leftDoubleClick()
{
    if (!settings.enabled)
        return;
    m_clickReady = false;
    m_isDblClick = true;
    raise(TrayEventKind::DblClick);
    if (settings.menuPopsUp && !settings.popupByLeftButton && settings.menuHasDefault)
        raise(TrayEventKind::DefaultItem);
}

void TClickTracker::balloonClicked()
{
    if (settings.enabled)
        raise(TrayEventKind::BalloonClick);
}

void TClickTracker::tick()
{
    m_timer.stop();
    if (!m_isDblClick && m_clickReady) {
        m_clickReady = false;
        raise(TrayEventKind::Click);
    }
    m_isDblClick = false;
}

void TClickTracker::activated()
{
    if (!settings.enabled)
        return;
    // A second activation while the timer runs is the double click; a third in the same window
    // raises no Click, because tick still sees m_isDblClick.
    if (m_timer.isActive() && !m_isDblClick) {
        leftDoubleClick();
        return;
    }
    buttonDown(TrayButton::Left);
    buttonUp(TrayButton::Left);
}

} // namespace trayagent
