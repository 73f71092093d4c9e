#include "platform/desktop/notifications.h"

#include "platform/desktop/sessionbus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariantMap>

#include <optional>

namespace platform {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// A server that does not answer within this time counts as absent.
constexpr int kCallTimeoutMs = 1500;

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

class FreedesktopNotifier final : public DesktopNotifier
{
    Q_OBJECT
public:
    explicit FreedesktopNotifier(const QString &appName)
        : m_appName(appName)
    {}

    bool show(const QString &title, const QString &text, NotificationIcon icon) override
    {
        if (!connectOnce())
            return false;
        // The Windows-style line ends of the callers are plain line breaks here.
        QString body = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (m_markup)
            body = EscapeNotificationMarkup(body);
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                           QStringLiteral("Notify"));
        call << m_appName << m_lastId << IconName(icon) << title << body
             << QStringList{QStringLiteral("default"), title} << QVariantMap() << qint32(-1);
        const QDBusMessage reply = m_bus->call(call, QDBus::Block, kCallTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return false;
        m_lastId = reply.arguments().constFirst().toUInt();
        return true;
    }

    void hide() override
    {
        if (m_lastId == 0 || !m_bus)
            return;
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                           QStringLiteral("CloseNotification"));
        call << m_lastId;
        m_bus->call(call, QDBus::Block, kCallTimeoutMs);
    }

private Q_SLOTS:
    void actionInvoked(uint id, const QString &)
    {
        if (id != 0 && id == m_lastId)
            Q_EMIT clicked();
    }

private:
    // Connects to the bus and asks the server's capabilities, once; false without a server.
    bool connectOnce()
    {
        if (m_bus)
            return m_serverPresent;
        if (!HasSessionBus())
            return false;
        m_bus.emplace(QDBusConnection::sessionBus());
        if (!m_bus->isConnected())
            return false;
        const QDBusMessage reply = m_bus->call(
            QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                           QStringLiteral("GetCapabilities")),
            QDBus::Block, kCallTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            // Asked again at the next show: the server may start later.
            m_bus.reset();
            return false;
        }
        m_markup = reply.arguments().constFirst().toStringList().contains(
            QStringLiteral("body-markup"));
        // QtDBus offers only the string form for connecting to a bus signal.
        m_bus->connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                       SLOT(actionInvoked(uint, QString)));
        m_serverPresent = true;
        return true;
    }

    const QString m_appName;
    std::optional<QDBusConnection> m_bus;
    bool m_serverPresent = false;
    bool m_markup = false;
    uint m_lastId = 0;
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
