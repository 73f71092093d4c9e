#pragma once
// The tray agent's notification-area icon: one QSystemTrayIcon (StatusNotifierItem where the
// desktop runs a watcher, XEmbed otherwise; Qt registers it again when the tray host restarts)
// with its hint, its image list and image index, an optional animation through the list, its
// popup menu, clicks told apart by TClickTracker, and balloons shown as desktop notifications
// (the tray's own message where no notification service is there), offered as clickable only
// while OnBalloonHintClick is set. A notification call that fails is logged with one line.
//
// Main thread only: callers on other threads hand their call to the main thread first. The icon
// does not own its image list or its menu; it forgets the menu when the menu is destroyed.

#include "platform/desktop/notifications.h"
#include "trayagent/clicktracker.h"

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>

#include <functional>
#include <memory>

#include <QMenu>

namespace trayagent {

enum class TCVBalloonHintIcon
{
    bsbitNone,
    bsbitInfo,
    bsbitWarning,
    bsbitError
};

inline constexpr int kMaxHintLength = 127;
inline constexpr int kMaxBalloonText = 255;
inline constexpr int kMaxBalloonTitle = 63;

class TcvTrayIcon : public QObject
{
    Q_OBJECT
public:
    // A null notifier shows balloons as the tray's own messages; a null timer takes a QTimer
    // with the desktop's double-click time.
    explicit TcvTrayIcon(QObject *owner = nullptr,
                         std::unique_ptr<platform::DesktopNotifier> notifier = nullptr,
                         std::unique_ptr<ClickTimer> clickTimer = nullptr);
    ~TcvTrayIcon() override;

    bool Enabled() const { return m_clicks.settings.enabled; }
    void setEnabled(bool enabled);
    const QIcon &Icon() const { return m_icon; }
    void setIcon(const QIcon &icon);
    bool IconVisible() const { return m_iconVisible; }
    void setIconVisible(bool visible);
    const QString &Hint() const { return m_hint; }
    void setHint(const QString &hint);
    bool ShowHint() const { return m_showHint; }
    void setShowHint(bool showHint);
    QMenu *PopupMenu() const { return m_popupMenu.data(); }
    void setPopupMenu(QMenu *menu);
    // The menu's automatic popup: off, the menu is neither opened nor asked for its default.
    void setMenuAutoPopup(bool autoPopup);
    bool PopupByLeftButton() const { return m_clicks.settings.popupByLeftButton; }
    void setPopupByLeftButton(bool byLeft);
    const QList<QIcon> *IconList() const { return m_iconList; }
    void setIconList(const QList<QIcon> *list);
    int IconIndex() const { return m_iconIndex; }
    void setIconIndex(int index);
    bool CycleIcons() const { return m_cycleIcons; }
    void setCycleIcons(bool cycle);
    unsigned AnimateTimerInterval() const { return m_animateInterval; }
    void setAnimateTimerInterval(unsigned ms);

    std::function<void()> OnClick;
    std::function<void()> OnDblClick;
    std::function<void()> OnBalloonHintClick;
    std::function<void(int nextIndex)> OnCycle;
    std::function<void(TrayButton)> OnMouseDown;
    std::function<void(TrayButton)> OnMouseUp;

    bool ShowBalloonHint(const QString &title, const QString &text, TCVBalloonHintIcon iconType,
                         int iconIndex);
    bool HideBalloonHint();
    bool Refresh() { return UpdateIcon(); }

    // What the desktop was given last: the tooltip, the image index in use and the balloon.
    QString shownTip() const { return m_tray.toolTip(); }
    const QString &balloonTitle() const { return m_infoTitle; }
    const QString &balloonText() const { return m_info; }
    QSystemTrayIcon &systemTrayIcon() { return m_tray; }
    TClickTracker &clicks() { return m_clicks; }

private:
    enum class Message
    {
        Add,
        Modify,
        Delete
    };
    bool AddIcon();
    bool RemoveIcon();
    bool UpdateIcon();
    bool ApplyIconData(Message message);
    void PopupMenuAtCursor();
    void onEvent(const TrayEvent &event);
    void onActivated(QSystemTrayIcon::ActivationReason reason);
    void animateTick();
    void syncMenu();
    void refreshMenuState();
    void syncAnimation();

    QSystemTrayIcon m_tray;
    std::unique_ptr<platform::DesktopNotifier> m_notifier;
    std::unique_ptr<ClickTimer> m_clickTimer;
    TClickTracker m_clicks;
    QTimer m_animateTimer;
    QIcon m_icon;
    bool m_iconVisible = true; // meant to be shown; the icon is added by setIconVisible(true)
    bool m_added = false;
    QString m_hint;
    bool m_showHint = true;
    QPointer<QMenu> m_popupMenu;
    bool m_menuAutoPopup = true;
    const QList<QIcon> *m_iconList = nullptr;
    int m_iconIndex = 0;
    bool m_cycleIcons = false;
    unsigned m_animateInterval = 0;
    // The balloon part of the record: carried while m_infoFlag is set.
    bool m_infoFlag = false;
    QString m_info;
    QString m_infoTitle;
    TCVBalloonHintIcon m_infoIcon = TCVBalloonHintIcon::bsbitNone;
};

} // namespace trayagent
