#pragma once
// Desktop notifications ("balloons") through the freedesktop Notifications service on the
// session bus: one notification at a time, each new one replacing the one shown last, a hide
// that closes it, and a signal when the user clicks it. Text is shown as plain text: markup is
// escaped when the server would read it. The caller cuts title and text to its own limits.
//
// Main thread only; every call to the service waits at most a short time, so a hung server
// cannot hold the program. show() reports false when there is no session bus or no service (the
// caller then shows the message its own way). The program owns its instance.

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

    // Shows title and text, replacing the notification shown last; false when nothing could be
    // shown.
    virtual bool show(const QString &title, const QString &text, NotificationIcon icon) = 0;
    // Closes the notification shown last, if any.
    virtual void hide() = 0;

Q_SIGNALS:
    // The user clicked the notification shown last.
    void clicked();
};

// appName names the program to the notification server.
std::unique_ptr<DesktopNotifier> CreateFreedesktopNotifier(const QString &appName);

// For texts a server reads as markup: &, < and > escaped.
QString EscapeNotificationMarkup(const QString &text);

} // namespace platform
