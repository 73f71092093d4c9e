/*
 * Serves the notification interface on the given bus by exporting this object's slots and signals
 * and taking the well-known name. Each method call except GetServerInformation first passes
 * through takeCall, which counts it and, while hung, defers the reply forever. Notify assigns ids
 * and records requests, CloseNotification records ids, and click() emits ActionInvoked with the
 * "default" key.
 */
#include "support/fakenotifications.h"

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
} // namespace

FakeNotificationServer::FakeNotificationServer(QDBusConnection bus, bool markup)
    : m_bus(bus)
    , m_markup(markup)
{
    // True only when both the object path and the service name were registered.
    m_registered = m_bus.registerObject(kPath, this,
                                        QDBusConnection::ExportAllSlots |
                                            QDBusConnection::ExportAllSignals) &&
                   m_bus.registerService(kService);
}

FakeNotificationServer::~FakeNotificationServer()
{
    m_bus.unregisterService(kService);
    m_bus.unregisterObject(kPath);
}

void FakeNotificationServer::click(uint id)
{
    Q_EMIT ActionInvoked(id, QStringLiteral("default"));
}

bool FakeNotificationServer::takeCall()
{
    ++m_calls;
    if (m_hung)
        setDelayedReply(true); // and no reply ever follows
    return m_hung;
}

QStringList FakeNotificationServer::GetCapabilities()
{
    if (takeCall())
        return {};
    QStringList caps{QStringLiteral("body"), QStringLiteral("actions")};
    if (m_markup)
        caps.append(QStringLiteral("body-markup"));
    return caps;
}

uint FakeNotificationServer::Notify(const QString &appName, uint replacesId, const QString &icon,
                                    const QString &summary, const QString &body,
                                    const QStringList &actions, const QVariantMap &, int)
{
    if (takeCall())
        return 0;
    // A nonzero replacesId keeps that id; otherwise ids count up from 1, so two new notifications
    // get 1 and 2, and a replacement of 1 returns 1.
    const uint id = replacesId != 0 ? replacesId : m_nextId++;
    m_notifications.append({id, replacesId, appName, icon, summary, body, actions});
    return id;
}

void FakeNotificationServer::CloseNotification(uint id)
{
    if (takeCall())
        return;
    m_closed.append(id);
}

// Not routed through takeCall, so it answers even when hung and is left out of calls().
QString FakeNotificationServer::GetServerInformation(QString &vendor, QString &version,
                                                     QString &specVersion)
{
    vendor = QStringLiteral("tests");
    version = QStringLiteral("1");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("fake");
}
