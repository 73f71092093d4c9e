/*
 * Plays the tray host's watcher on a D-Bus connection and, through it, reads and drives the most
 * recently registered item. The constructor exports the object's slots, signals and properties at
 * kPath and claims kService. RegisterStatusNotifierItem, called over the bus, stores each item as
 * a "service/path" string in m_items, and itemService and itemPath split the last one back into a
 * bus name and an object path. itemProperty reads one item property with a blocking Properties.Get
 * call. menu and clickMenuEntry reach the item's menu through its Menu property, while
 * toolTipTitle unpacks the ToolTip structure. Without a registered item, all three return nothing
 * or false.
 */
#include "support/fakestatusnotifierwatcher.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDateTime>
#include <QVariantMap>

namespace {

const QString kService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kPath = QStringLiteral("/StatusNotifierWatcher");
const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString kMenuInterface = QStringLiteral("com.canonical.dbusmenu");
// Bounds each blocking call, so an item that never answers makes a helper fail instead of hanging
// the test.
constexpr int kTimeoutMs = 5000;

// One (ia{sv}av) layout node: its id and properties; its children stay unread.
FakeStatusNotifierWatcher::MenuEntry ReadEntry(const QDBusArgument &arg)
{
    FakeStatusNotifierWatcher::MenuEntry entry;
    QVariantMap properties;
    arg.beginStructure();
    arg >> entry.id >> properties;
    // Each child is read only to move past it, so nested submenus never reach the result.
    arg.beginArray();
    while (!arg.atEnd()) {
        QDBusVariant child;
        arg >> child;
    }
    arg.endArray();
    arg.endStructure();
    entry.label = properties.value(QStringLiteral("label")).toString();
    // A node without a "visible" property counts as visible: properties {label: "Quit"} give label
    // "Quit", visible true and separator false.
    entry.visible = properties.value(QStringLiteral("visible"), true).toBool();
    // An entry is a separator only when its type is exactly "separator"; any other type, or none,
    // makes it a normal entry.
    entry.separator = properties.value(QStringLiteral("type")).toString() ==
                      QLatin1String("separator");
    return entry;
}

} // namespace

FakeStatusNotifierWatcher::FakeStatusNotifierWatcher(QDBusConnection bus)
    : m_bus(bus)
{
    // m_registered is true only when both the export and the name claim succeed, and the && means
    // the name is not claimed if the export failed. Exporting all slots makes both Register
    // methods callable over the bus, and the Q_PROPERTYs readable.
    m_registered = m_bus.registerObject(kPath, this,
                                        QDBusConnection::ExportAllSlots |
                                            QDBusConnection::ExportAllSignals |
                                            QDBusConnection::ExportAllProperties) &&
                   m_bus.registerService(kService);
}

FakeStatusNotifierWatcher::~FakeStatusNotifierWatcher()
{
    m_bus.unregisterService(kService);
    m_bus.unregisterObject(kPath);
}

void FakeStatusNotifierWatcher::RegisterStatusNotifierItem(const QString &service,
                                                           const QDBusMessage &message)
{
    // An item may name itself by its object path only; its service is then the caller.
    const QString item = service.startsWith(u'/') ? message.service() + service : service;
    // Removing first keeps each item once and moves a re-registered item to the end, so the last
    // entry is always the latest registration. For example, registering A, B, A leaves [B, A] with
    // m_registrations at 3. A path-only name from caller ":1.5" is stored as
    // ":1.5/StatusNotifierItem".
    m_items.removeAll(item);
    m_items.append(item);
    ++m_registrations;
    // The signal carries the combined string, not the argument as sent.
    Q_EMIT StatusNotifierItemRegistered(item);
}

// Host registrations are accepted and ignored, and isHostRegistered answers true regardless.
void FakeStatusNotifierWatcher::RegisterStatusNotifierHost(const QString &) {}

QString FakeStatusNotifierWatcher::itemService() const
{
    // The bus name is everything before the first slash: ":1.5/StatusNotifierItem" gives ":1.5",
    // and a name registered without a path comes back whole.
    return m_items.isEmpty() ? QString() : m_items.constLast().section(u'/', 0, 0);
}

QString FakeStatusNotifierWatcher::itemPath() const
{
    // section(u'/', 1) drops the bus name and its slash, and the slash is put back below:
    // ":1.5/a/b" gives "/a/b". An item registered by bus name alone has no path, so it falls back
    // to /StatusNotifierItem.
    const QString path = m_items.isEmpty() ? QString() : m_items.constLast().section(u'/', 1);
    return path.isEmpty() ? QStringLiteral("/StatusNotifierItem") : u'/' + path;
}

std::optional<QVariant> FakeStatusNotifierWatcher::itemProperty(const QString &name)
{
    if (m_items.isEmpty())
        return std::nullopt;
    QDBusMessage get = QDBusMessage::createMethodCall(
        itemService(), itemPath(), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << kItemInterface << name;
    const QDBusMessage reply = m_bus.call(get, QDBus::Block, kTimeoutMs);
    // An error reply or a timeout gives nothing rather than a default value, so a caller can tell
    // an unreadable property from an empty one.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    // Get answers with the value wrapped in a D-Bus variant, which is unwrapped here.
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

std::optional<QList<FakeStatusNotifierWatcher::MenuEntry>> FakeStatusNotifierWatcher::menu()
{
    // The item's Menu property holds the object path of its DBusMenu object.
    const std::optional<QVariant> menuPath = itemProperty(QStringLiteral("Menu"));
    if (!menuPath)
        return std::nullopt;
    const QString path = menuPath->value<QDBusObjectPath>().path();
    QDBusMessage call =
        QDBusMessage::createMethodCall(itemService(), path, kMenuInterface, "GetLayout");
    // Asks for the layout from the root (id 0) with depth -1 and an empty property list.
    call << 0 << -1 << QStringList();
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, kTimeoutMs);
    // The layout is the second reply argument, so a reply with fewer than two arguments counts as
    // unreadable.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2)
        return std::nullopt;
    const QDBusArgument root = reply.arguments().at(1).value<QDBusArgument>();
    QList<MenuEntry> entries;
    QVariantMap properties;
    int id = 0;
    // The root node's id and properties are read and dropped. Its children array holds the
    // top-level entries, each wrapped in a variant that ReadEntry unpacks.
    root.beginStructure();
    root >> id >> properties;
    root.beginArray();
    while (!root.atEnd()) {
        QDBusVariant child;
        root >> child;
        entries.append(ReadEntry(child.variant().value<QDBusArgument>()));
    }
    root.endArray();
    root.endStructure();
    // A menu with no entries gives an empty list, not nothing.
    return entries;
}

bool FakeStatusNotifierWatcher::clickMenuEntry(int id)
{
    const std::optional<QVariant> menuPath = itemProperty(QStringLiteral("Menu"));
    if (!menuPath)
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        itemService(), menuPath->value<QDBusObjectPath>().path(), kMenuInterface, "Event");
    // Event arguments, in order: the entry id, the event type "clicked", an empty string wrapped
    // in a variant as data, and the current time in seconds.
    call << id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(QString()))
         << uint(QDateTime::currentSecsSinceEpoch());
    // Only a normal reply counts as success; an error reply or a timeout gives false.
    return m_bus.call(call, QDBus::Block, kTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

QString FakeStatusNotifierWatcher::toolTipTitle()
{
    const std::optional<QVariant> toolTip = itemProperty(QStringLiteral("ToolTip"));
    if (!toolTip)
        return {};
    // ToolTip is a structure of icon name, an array of (width, height, bytes) pixmaps, title and
    // text. The fields are read in sequence, so the pixmaps must be read and dropped to reach the
    // title.
    const QDBusArgument arg = toolTip->value<QDBusArgument>();
    QString iconName, title, text;
    arg.beginStructure();
    arg >> iconName;
    arg.beginArray();
    while (!arg.atEnd()) {
        int width = 0, height = 0;
        QByteArray data;
        arg.beginStructure();
        arg >> width >> height >> data;
        arg.endStructure();
    }
    arg.endArray();
    arg >> title >> text;
    arg.endStructure();
    return title;
}

// Only the bus name is dropped and claimed again. The exported object stays, and m_items keeps its
// entries, because this call re-registers no items.
void FakeStatusNotifierWatcher::restart()
{
    m_bus.unregisterService(kService);
    m_bus.registerService(kService);
}
