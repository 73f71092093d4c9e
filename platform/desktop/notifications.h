#pragma once
// Desktop notifications ("balloons") through the freedesktop Notifications service on the
// session bus: one notification at a time, each new one replacing the one shown last, a hide
// that closes it, and a signal when the user clicks it. Text is shown as plain text: markup is
// escaped when the server would read it. The caller cuts title and text to its own limits.
//
// Main thread only. Nothing waits on the server: show() and hide() return at once and the calls
// go out in the background, each bounded by a short time-out. While a notification is on its way
// (its id, which the next one replaces, not yet known), later requests wait and only the newest
// is sent. A balloon that no server takes (no session bus, no service on it) comes back through
// notShown, so that the caller shows it its own way; a call that fails or gets no answer in time
// is reported through callFailed. The program owns its instance.

#include <QObject>
#include <QString>

#include <memory>

namespace platform {

enum class NotificationIcon
{
    None,
    Info,
    Warning,
    Error
};

class DesktopNotifier : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Shows title and text, replacing the notification shown last. Only a clickable one offers
    // the server its default action (so that the server marks it as something to click).
    virtual void show(const QString &title, const QString &text, NotificationIcon icon,
                      bool clickable) = 0;
    // Closes the notification shown last, if any, and drops one still waiting to be sent.
    virtual void hide() = 0;

Q_SIGNALS:
    // The user clicked the notification shown last.
    void clicked();
    // No notification server took this one.
    void notShown(const QString &title, const QString &text, platform::NotificationIcon icon);
    // A call to the server failed or was not answered in time: which call and why, one line.
    void callFailed(const QString &reason);
};

// appName names the program to the notification server.
std::unique_ptr<DesktopNotifier> CreateFreedesktopNotifier(const QString &appName);

// For texts a server reads as markup: &, < and > escaped.
QString EscapeNotificationMarkup(const QString &text);

} // namespace platform
