#include "platform/desktop/notifications.h"

#include "platform/desktop/sessionbus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <utility>

namespace platform {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// How long a call may stay unanswered before it is given up.
constexpr int kCallTimeoutMs = 1500;
// A server's error text is its own: only this much of it reaches the log.
constexpr qsizetype kMaxErrorText = 200;

QString IconName(NotificationIcon icon)
{
    switch (icon) {
    case NotificationIcon::Info:
        return QStringLiteral("dialog-information");
    case NotificationIcon::Warning:
        return QStringLiteral("dialog-warning");
    case NotificationIcon::Error:
        return QStringLiteral("dialog-error");
    case NotificationIcon::None:
        break;
    }
    return {};
}

// The bus's answers that say no server is there (nor can be started), as opposed to one that is
// there and failed.
bool NoServer(const QString &errorName)
{
    return errorName == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
           errorName == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") ||
           errorName == QLatin1String("org.freedesktop.DBus.Error.Disconnected") ||
           errorName.startsWith(QLatin1String("org.freedesktop.DBus.Error.Spawn."));
}

QString FailureText(const QString &method, const QDBusMessage &reply)
{
    if (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply"))
        return method + QStringLiteral(": no answer from the notification server within ") +
               QString::number(kCallTimeoutMs) + QStringLiteral(" ms");
    return method + QStringLiteral(" failed: ") + reply.errorName() + u' ' +
           reply.errorMessage().left(kMaxErrorText);
}

class FreedesktopNotifier final : public DesktopNotifier
{
    Q_OBJECT
public:
    explicit FreedesktopNotifier(const QString &appName)
        : m_appName(appName)
    {}

    void show(const QString &title, const QString &text, NotificationIcon icon,
              bool clickable) override
    {
        if (!connectBus()) {
            Q_EMIT notShown(title, text, icon);
            return;
        }
        // A newer balloon replaces one that has not gone out yet.
        m_waiting = Balloon{title, text, icon, clickable};
        sendNext();
    }

    void hide() override
    {
        m_waiting.reset();
        if (m_lastId == 0 && m_inFlight != Call::Notify)
            return;
        m_closeWanted = true;
        sendNext();
    }

private Q_SLOTS:
    void actionInvoked(uint id, const QString &)
    {
        if (id != 0 && id == m_lastId)
            Q_EMIT clicked();
    }

private:
    struct Balloon
    {
        QString title;
        QString text;
        NotificationIcon icon = NotificationIcon::None;
        bool clickable = false;
    };
    enum class Call
    {
        None,
        Capabilities,
        Notify
    };

    // Connects to the bus once; false without one.
    bool connectBus()
    {
        if (m_bus)
            return m_bus->isConnected();
        if (!HasSessionBus())
            return false;
        m_bus.emplace(QDBusConnection::sessionBus());
        if (!m_bus->isConnected())
            return false;
        // QtDBus offers only the string form for connecting to a bus signal.
        m_bus->connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                       SLOT(actionInvoked(uint, QString)));
        return true;
    }

    // What is wanted goes out in order: the close, then the newest balloon. The id a balloon
    // replaces comes back in the answer to the one before, so one goes out at a time; its
    // answer sends what has been wanted meanwhile.
    void sendNext()
    {
        if (m_inFlight != Call::None)
            return;
        if (std::exchange(m_closeWanted, false) && m_lastId != 0) {
            QDBusMessage call = QDBusMessage::createMethodCall(
                kService, kPath, kInterface, QStringLiteral("CloseNotification"));
            call << m_lastId;
            send(call, QStringLiteral("CloseNotification"), nullptr);
        }
        if (!m_waiting)
            return;
        if (!m_serverKnown) {
            askCapabilities();
            return;
        }
        notify(*std::exchange(m_waiting, std::nullopt));
    }

    // The server's capabilities decide whether the text must be escaped; asked again after a
    // failure, as the server may start later.
    void askCapabilities()
    {
        m_inFlight = Call::Capabilities;
        send(QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                            QStringLiteral("GetCapabilities")),
             QStringLiteral("GetCapabilities"), [this](const QDBusMessage &reply) {
                 m_inFlight = Call::None;
                 if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
                     m_serverKnown = true;
                     m_markup = reply.arguments().constFirst().toStringList().contains(
                         QStringLiteral("body-markup"));
                 } else if (m_waiting) {
                     giveUp(*std::exchange(m_waiting, std::nullopt), reply);
                 }
                 sendNext();
             });
    }

    void notify(const Balloon &balloon)
    {
        // The Windows-style line ends of the callers are plain line breaks here.
        QString body = QString(balloon.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (m_markup)
            body = EscapeNotificationMarkup(body);
        const QStringList actions =
            balloon.clickable ? QStringList{QStringLiteral("default"), balloon.title}
                              : QStringList();
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                           QStringLiteral("Notify"));
        call << m_appName << m_lastId << IconName(balloon.icon) << balloon.title << body
             << actions << QVariantMap() << qint32(-1);
        m_inFlight = Call::Notify;
        send(call, QStringLiteral("Notify"), [this, balloon](const QDBusMessage &reply) {
            m_inFlight = Call::None;
            if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
                m_lastId = reply.arguments().constFirst().toUInt();
            } else {
                m_serverKnown = false;
                giveUp(balloon, reply);
            }
            sendNext();
        });
    }

    // A balloon that did not reach a server: shown the caller's way when there is none, else
    // reported as a failed call.
    void giveUp(const Balloon &balloon, const QDBusMessage &reply)
    {
        if (NoServer(reply.errorName()))
            Q_EMIT notShown(balloon.title, balloon.text, balloon.icon);
    }

    // One asynchronous call; a failure is reported once (except that no server is there), then
    // done runs with the answer.
    void send(const QDBusMessage &call, const QString &method,
              std::function<void(const QDBusMessage &)> done)
    {
        auto *watcher =
            new QDBusPendingCallWatcher(m_bus->asyncCall(call, kCallTimeoutMs), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, watcher, method, done = std::move(done)] {
                    watcher->deleteLater();
                    const QDBusMessage reply = watcher->reply();
                    const bool failed = reply.type() != QDBusMessage::ReplyMessage;
                    if (failed && !NoServer(reply.errorName()))
                        Q_EMIT callFailed(FailureText(method, reply));
                    if (done)
                        done(reply);
                });
    }

    const QString m_appName;
    std::optional<QDBusConnection> m_bus;
    bool m_serverKnown = false;
    bool m_markup = false;
    uint m_lastId = 0;
    Call m_inFlight = Call::None;
    std::optional<Balloon> m_waiting;
    bool m_closeWanted = false;
};

} // namespace

QString EscapeNotificationMarkup(const QString &text)
{
    return text.toHtmlEscaped();
}

std::unique_ptr<DesktopNotifier> CreateFreedesktopNotifier(const QString &appName)
{
    return std::make_unique<FreedesktopNotifier>(appName);
}

} // namespace platform

#include "notifications.moc"
