#pragma once
// The tray host's side of StatusNotifierItem on a test bus: a watcher
// (org.kde.StatusNotifierWatcher) that records the items registered with it, and helpers that
// read a registered item's menu (DBusMenu) and click its entries as a tray host would.
// restart() plays the tray host going away and coming back. Test thread; the test pumps the
// event loop for calls to arrive.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>

#include <optional>

class FakeStatusNotifierWatcher : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
public:
    struct MenuEntry
    {
        int id = 0;
        QString label;
        bool visible = true;
        bool separator = false;
    };

    explicit FakeStatusNotifierWatcher(QDBusConnection bus);
    ~FakeStatusNotifierWatcher() override;
    bool registered() const { return m_registered; }

    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const { return m_items; }
    // How many registrations arrived (a re-registration counts again).
    int registrations() const { return m_registrations; }

    // The top-level entries of the last registered item's menu, in order; nothing when it
    // cannot be read.
    std::optional<QList<MenuEntry>> menu();
    // A tray host's click on a menu entry.
    bool clickMenuEntry(int id);
    // The item's tooltip title.
    QString toolTipTitle();
    // Unregisters the watcher's name and registers it again.
    void restart();

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString &service, const QDBusMessage &message);
    void RegisterStatusNotifierHost(const QString &service);

Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString &service);
    void StatusNotifierItemUnregistered(const QString &service);
    void StatusNotifierHostRegistered();

private:
    QString itemService() const;
    QString itemPath() const;
    std::optional<QVariant> itemProperty(const QString &name);

    QDBusConnection m_bus;
    bool m_registered = false;
    QStringList m_items;
    int m_registrations = 0;
};
