/*
 * Wraps one QSystemTrayIcon and keeps a record of icon, tooltip, visibility and balloon that
 * ApplyIconData pushes to it whole on each change. Setters store a value and then call UpdateIcon,
 * syncMenu or syncAnimation. Tray activations go to m_clicks, a TClickTracker paced by a
 * ClickTimer, which reports events back to onEvent, and onEvent calls the On callbacks. Balloons
 * go to the DesktopNotifier when one is given, otherwise to the tray's own message.
 * ShowBalloonHint sets m_infoFlag only for the single update that carries the balloon.
 */
#include "trayagent/trayicon.h"

#include "foundation/writelog.h"
#include "frame/exceptiontext.h"
#include "trayagent/trayimages.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>

#include <stdexcept>

namespace trayagent {

namespace {

// Interval is the desktop's double-click time. start leaves a running timer alone, so a second
// click does not push its deadline back.
class QtClickTimer final : public ClickTimer
{
public:
    explicit QtClickTimer(std::function<void()> onTick)
    {
        m_timer.setInterval(QApplication::doubleClickInterval());
        // The timer is the connection context, so the callback is disconnected when the timer is
        // destroyed.
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, std::move(onTick));
    }
    void start() override
    {
        if (!m_timer.isActive())
            m_timer.start();
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

platform::NotificationIcon NotificationIconFor(TCVBalloonHintIcon icon)
{
    switch (icon) {
    case TCVBalloonHintIcon::bsbitInfo:
        return platform::NotificationIcon::Info;
    case TCVBalloonHintIcon::bsbitWarning:
        return platform::NotificationIcon::Warning;
    case TCVBalloonHintIcon::bsbitError:
        return platform::NotificationIcon::Error;
    case TCVBalloonHintIcon::bsbitNone:
        break;
    }
    return platform::NotificationIcon::None;
}

// Qt names the error icon Critical.
QSystemTrayIcon::MessageIcon MessageIconFor(platform::NotificationIcon icon)
{
    switch (icon) {
    case platform::NotificationIcon::Info:
        return QSystemTrayIcon::Information;
    case platform::NotificationIcon::Warning:
        return QSystemTrayIcon::Warning;
    case platform::NotificationIcon::Error:
        return QSystemTrayIcon::Critical;
    case platform::NotificationIcon::None:
        break;
    }
    return QSystemTrayIcon::NoIcon;
}

} // namespace

// m_clickTimer is declared before m_clicks and so is built first, which lets m_clicks take a
// reference to it here. The default timer's callback uses m_clicks only when it ticks, after
// construction.
TcvTrayIcon::TcvTrayIcon(QObject *owner, std::unique_ptr<platform::DesktopNotifier> notifier,
                         std::unique_ptr<ClickTimer> clickTimer)
    : QObject(owner)
    , m_notifier(std::move(notifier))
    , m_clickTimer(clickTimer ? std::move(clickTimer)
                              : std::make_unique<QtClickTimer>([this] { m_clicks.tick(); }))
    , m_clicks(*m_clickTimer, [this](const TrayEvent &event) { onEvent(event); })
{
    // Starts with the application's window icon until setIcon or an image list replaces it.
    m_icon = QApplication::windowIcon();
    connect(&m_tray, &QSystemTrayIcon::activated, this, &TcvTrayIcon::onActivated);
    connect(&m_tray, &QSystemTrayIcon::messageClicked, this, [this] { m_clicks.balloonClicked(); });
    if (m_notifier) {
        connect(m_notifier.get(), &platform::DesktopNotifier::clicked, this,
                [this] { m_clicks.balloonClicked(); });
        // Where no notification server takes a balloon, the tray shows it.
        connect(m_notifier.get(), &platform::DesktopNotifier::notShown, this,
                [this](const QString &title, const QString &text, platform::NotificationIcon icon) {
                    // The fallback message is shown only while the icon is in the tray (m_added).
                    if (m_added)
                        m_tray.showMessage(title, text, MessageIconFor(icon));
                });
        connect(m_notifier.get(), &platform::DesktopNotifier::callFailed, this,
                [](const QString &reason) {
                    GF_WriteLog(QStringLiteral("[TcvTrayIcon.ShowBalloonHint] ") + reason, true);
                });
    }
    connect(&m_animateTimer, &QTimer::timeout, this, &TcvTrayIcon::animateTick);
}

TcvTrayIcon::~TcvTrayIcon()
{
    m_tray.hide();
}

void TcvTrayIcon::setEnabled(bool enabled)
{
    m_clicks.settings.enabled = enabled;
    syncMenu();
}

void TcvTrayIcon::setIcon(const QIcon &icon)
{
    m_icon = icon;
    UpdateIcon();
}

void TcvTrayIcon::setIconVisible(bool visible)
{
    if (visible)
        AddIcon();
    else
        RemoveIcon();
}

void TcvTrayIcon::setHint(const QString &hint)
{
    m_hint = hint;
    UpdateIcon();
}

void TcvTrayIcon::setShowHint(bool showHint)
{
    m_showHint = showHint;
    UpdateIcon();
}

void TcvTrayIcon::setPopupMenu(QMenu *menu)
{
    m_popupMenu = menu;
    syncMenu();
}

void TcvTrayIcon::setMenuAutoPopup(bool autoPopup)
{
    m_menuAutoPopup = autoPopup;
    syncMenu();
}

void TcvTrayIcon::setPopupByLeftButton(bool byLeft)
{
    m_clicks.settings.popupByLeftButton = byLeft;
    syncMenu();
}

// The list is borrowed through a plain pointer, and the index restarts at 0.
void TcvTrayIcon::setIconList(const QList<QIcon> *list)
{
    m_iconList = list;
    setIconIndex(0);
}

void TcvTrayIcon::setIconIndex(int index)
{
    // Without a list the index is 0. With a list, 9 with 4 images becomes 3, -1 is kept, and any
    // index with an empty list becomes -1, which means m_icon.
    m_iconIndex = m_iconList != nullptr ? ClampIconIndex(index, int(m_iconList->size())) : 0;
    UpdateIcon();
}

void TcvTrayIcon::setCycleIcons(bool cycle)
{
    m_cycleIcons = cycle;
    // Turning cycling on restarts from the first image.
    if (cycle)
        setIconIndex(0);
    syncAnimation();
}

void TcvTrayIcon::setAnimateTimerInterval(unsigned ms)
{
    m_animateInterval = ms;
    syncAnimation();
}

void TcvTrayIcon::syncAnimation()
{
    // A zero interval never ticks.
    if (m_cycleIcons && m_animateInterval > 0)
        m_animateTimer.start(int(m_animateInterval));
    else
        m_animateTimer.stop();
}

// Recomputed on each use, because the QPointer may have become null or the menu's default action
// may have changed since the last call.
void TcvTrayIcon::refreshMenuState()
{
    QMenu *menu = m_popupMenu.data();
    m_clicks.settings.menuPopsUp = menu != nullptr && m_menuAutoPopup;
    m_clicks.settings.menuHasDefault = menu != nullptr && menu->defaultAction() != nullptr;
}

void TcvTrayIcon::syncMenu()
{
    refreshMenuState();
    // The desktop opens the menu itself on a right click (or asks for it over the bus), so it
    // has the menu exactly while a right press would open it.
    QMenu *menu = m_clicks.settings.menuPopsUp && Enabled() ? m_popupMenu.data() : nullptr;
    if (m_tray.contextMenu() != menu)
        m_tray.setContextMenu(menu);
}

bool TcvTrayIcon::AddIcon()
{
    // m_iconVisible records the request even if ApplyIconData then returns false.
    m_iconVisible = true;
    return ApplyIconData(Message::Add);
}

bool TcvTrayIcon::RemoveIcon()
{
    m_iconVisible = false;
    return ApplyIconData(Message::Delete);
}

bool TcvTrayIcon::UpdateIcon()
{
    return ApplyIconData(Message::Modify);
}

// An index of -1 uses m_icon. Any other index uses the list image, clamped, so 5 with 3 images
// shows image 2. A missing list or another negative index returns false before the tray is
// touched, so an Add then neither shows the icon nor sets m_added.
bool TcvTrayIcon::ApplyIconData(Message message)
{
    QIcon icon;
    try {
        if (m_iconIndex == -1) {
            icon = m_icon;
        } else {
            if (m_iconList == nullptr || m_iconIndex < 0)
                throw std::out_of_range("no image at the icon index");
            m_iconIndex = ClampIconIndex(m_iconIndex, int(m_iconList->size()));
            icon = m_iconIndex == -1 ? m_icon : m_iconList->at(m_iconIndex);
        }
    } catch (...) {
        return false;
    }
    m_tray.setIcon(icon);
    // The tooltip is cut to 127 characters, and it is empty while the hint is off.
    m_tray.setToolTip(m_showHint && !m_hint.isEmpty() ? m_hint.left(kMaxHintLength) : QString());
    switch (message) {
    case Message::Add:
        m_tray.show();
        m_added = true;
        break;
    case Message::Delete:
        m_tray.hide();
        m_added = false;
        break;
    case Message::Modify:
        break;
    }
    // The balloon travels with the record: shown with it, or taken away while it is empty.
    if (m_infoFlag && m_added) {
        const platform::NotificationIcon icon = NotificationIconFor(m_infoIcon);
        // Empty text withdraws the notifier's balloon. This is how HideBalloonHint takes the
        // balloon away.
        if (m_info.isEmpty()) {
            if (m_notifier)
                m_notifier->hide();
        } else if (m_notifier) {
            // Clickable only where a click has an effect.
            m_notifier->show(m_infoTitle, m_info, icon, Enabled() && bool(OnBalloonHintClick));
        } else {
            m_tray.showMessage(m_infoTitle, m_info, MessageIconFor(icon));
        }
    }
    return true;
}

// Hides any earlier balloon first. With a non-negative iconIndex and a list, the index is clamped
// and that image also becomes m_icon, and an empty list makes it return false. Otherwise the index
// is set to 0.
bool TcvTrayIcon::ShowBalloonHint(const QString &title, const QString &text,
                                  TCVBalloonHintIcon iconType, int iconIndex)
{
    GF_WriteLog(QStringLiteral("[TcvTrayIcon.ShowBalloonHint] HideBalloonHint "), false);
    HideBalloonHint();
    try {
        if (iconIndex >= 0 && m_iconList != nullptr) {
            m_iconIndex = ClampIconIndex(iconIndex, int(m_iconList->size()));
            if (m_iconIndex < 0)
                throw std::out_of_range("the image list is empty");
            m_icon = m_iconList->at(m_iconIndex);
        } else {
            m_iconIndex = 0;
        }
        m_infoFlag = true;
        // The text is cut to 255 characters and the title to 63.
        m_info = text.left(kMaxBalloonText);
        m_infoTitle = title.left(kMaxBalloonTitle);
        m_infoIcon = iconType;
        GF_WriteLog(QStringLiteral("[TcvTrayIcon.ShowBalloonHint] MSG ") + m_infoTitle, false);
        const bool result = UpdateIcon();
        // Cleared after this one update, so later updates do not show the balloon again.
        m_infoFlag = false;
        return result;
    } catch (...) {
        m_infoFlag = false;
        GF_WriteLog(QStringLiteral("[TcvTrayIcon.ShowBalloonHint] EX ") +
                        frame::currentExceptionText(),
                    false);
        return false;
    }
}

bool TcvTrayIcon::HideBalloonHint()
{
    // The flag is left set, so later updates keep withdrawing the balloon until ShowBalloonHint
    // clears it.
    m_infoFlag = true;
    m_info.clear();
    return UpdateIcon();
}

void TcvTrayIcon::PopupMenuAtCursor()
{
    QMenu *menu = m_popupMenu.data();
    // With automatic popup off, a left-button popup opens nothing.
    if (menu == nullptr || !m_menuAutoPopup)
        return;
    menu->popup(QCursor::pos());
}

// Qt reports whole activations, so Context and MiddleClick are replayed to the tracker as a press
// followed by a release. Trigger and DoubleClick have their own entries.
void TcvTrayIcon::onActivated(QSystemTrayIcon::ActivationReason reason)
{
    // Refreshed first so the tracker decides with the menu's current state.
    refreshMenuState();
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        m_clicks.activated();
        break;
    case QSystemTrayIcon::DoubleClick:
        m_clicks.leftDoubleClick();
        break;
    case QSystemTrayIcon::Context:
        m_clicks.buttonDown(TrayButton::Right);
        m_clicks.buttonUp(TrayButton::Right);
        break;
    case QSystemTrayIcon::MiddleClick:
        m_clicks.buttonDown(TrayButton::Middle);
        m_clicks.buttonUp(TrayButton::Middle);
        break;
    case QSystemTrayIcon::Unknown:
        break;
    }
}

void TcvTrayIcon::onEvent(const TrayEvent &event)
{
    const auto call = [](const std::function<void()> &fn) {
        if (fn)
            fn();
    };
    switch (event.kind) {
    case TrayEventKind::MouseDown:
        if (OnMouseDown)
            OnMouseDown(event.button);
        break;
    case TrayEventKind::MouseUp:
        if (OnMouseUp)
            OnMouseUp(event.button);
        break;
    case TrayEventKind::Click:
        call(OnClick);
        break;
    case TrayEventKind::DblClick:
        call(OnDblClick);
        break;
    case TrayEventKind::Popup:
        // A right press opens the menu through the desktop, which holds it (syncMenu).
        if (event.button == TrayButton::Left)
            PopupMenuAtCursor();
        break;
    case TrayEventKind::DefaultItem:
        // Triggers the menu's default action only if the menu still exists and still has one.
        if (m_popupMenu && m_popupMenu->defaultAction() != nullptr)
            m_popupMenu->defaultAction()->trigger();
        break;
    case TrayEventKind::BalloonClick:
        call(OnBalloonHintClick);
        break;
    }
}

// m_icon takes the current image, OnCycle receives the next index, and setIconIndex moves to it,
// updating the tray again. With 3 images at index 2, m_icon becomes image 2, OnCycle gets 0 and
// the tray ends on image 0. An index of -1 starts from 0.
void TcvTrayIcon::animateTick()
{
    if (m_iconList == nullptr || m_iconList->isEmpty())
        return;
    const int count = int(m_iconList->size());
    const int index = ClampIconIndex(m_iconIndex < 0 ? 0 : m_iconIndex, count);
    m_icon = m_iconList->at(index);
    if (OnCycle)
        OnCycle(NextCycleIndex(index, count));
    UpdateIcon();
    setIconIndex(NextCycleIndex(index, count));
}

} // namespace trayagent
