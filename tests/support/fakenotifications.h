#pragma once
// A notification server (org.freedesktop.Notifications) on a test bus that records what the
// program asks of it: every Notify with its replaces_id, title, body and actions, and every
// CloseNotification. click() plays the user clicking a notification; setHung(true) makes it a
// server that takes the name and never answers. Test thread; the test pumps the event loop
// (PumpUntil) for calls to arrive.

#include <QDBusConnection>
#include <QDBusContext>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

class FakeNotificationServer : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Notification
    {
        uint id = 0;
        uint replacesId = 0;
        QString appName;
        QString icon;
        QString title;
        QString body;
        QStringList actions;
    };

    // Registers on bus; with markup the server announces "body-markup".
    explicit FakeNotificationServer(QDBusConnection bus, bool markup = false);
    ~FakeNotificationServer() override;
    bool registered() const { return m_registered; }

    const QList<Notification> &notifications() const { return m_notifications; }
    const QList<uint> &closed() const { return m_closed; }
    void click(uint id);
    // From now on every call is taken and left unanswered (the caller's time-out ends it).
    void setHung(bool hung) { m_hung = hung; }
    // Calls taken, answered or not.
    int calls() const { return m_calls; }

public Q_SLOTS:
    QStringList GetCapabilities();
    uint Notify(const QString &appName, uint replacesId, const QString &icon,
                const QString &summary, const QString &body, const QStringList &actions,
                const QVariantMap &hints, int timeout);
    void CloseNotification(uint id);
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion);

Q_SIGNALS:
    void ActionInvoked(uint id, const QString &actionKey);
    void NotificationClosed(uint id, uint reason);

private:
    // Counts the call; true when it is to be left unanswered.
    bool takeCall();

    QDBusConnection m_bus;
    bool m_markup;
    bool m_registered = false;
    bool m_hung = false;
    int m_calls = 0;
    uint m_nextId = 1;
    QList<Notification> m_notifications;
    QList<uint> m_closed;
};
