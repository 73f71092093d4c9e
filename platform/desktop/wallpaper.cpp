/*
 * Reads and writes the picture-options key of the desktop background GSettings schema, and keeps
 * one mode in an INI file under the user's generic config folder. Each settings access first looks
 * the schema up in the default schema source, so a missing schema or key becomes an error text
 * instead of the abort GIO gives for unknown schemas. The settings object is released through a
 * g_object_unref deleter. A write is range-checked against the key's schema before it is set, and
 * then synced.
 */
#include "platform/desktop/wallpaper.h"

#include "foundation/ini.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <gio/gio.h>
#include <memory>

namespace platform {

namespace {

constexpr const char *kSchema = "org.gnome.desktop.background";
constexpr const char *kKey = "picture-options";

struct GObjectDeleter
{
    void operator()(gpointer object) const { g_object_unref(object); }
};
using Settings = std::unique_ptr<GSettings, GObjectDeleter>;

// The settings object, or nothing (with error) where the schema or its key is missing.
Settings OpenSettings(QString *error)
{
    // A null default source is handled the same way as a missing schema.
    GSettingsSchemaSource *source = g_settings_schema_source_get_default();
    GSettingsSchema *schema =
        source != nullptr ? g_settings_schema_source_lookup(source, kSchema, TRUE) : nullptr;
    if (schema == nullptr) {
        if (error)
            *error = QStringLiteral("the settings schema %1 is not installed")
                         .arg(QLatin1String(kSchema));
        return nullptr;
    }
    const bool hasKey = g_settings_schema_has_key(schema, kKey);
    // The settings object is created only when the key exists, and the lookup's schema reference
    // is released on both paths.
    Settings settings(hasKey ? g_settings_new_full(schema, nullptr, nullptr) : nullptr);
    g_settings_schema_unref(schema);
    if (!settings && error)
        *error = QStringLiteral("the settings schema %1 has no key %2")
                     .arg(QLatin1String(kSchema), QLatin1String(kKey));
    return settings;
}

QString StoreFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/CorvaneRemote/wallpaper.ini");
}

const QString kStoreSection = QStringLiteral("wallpaper");
const QString kStoreKey = QStringLiteral("picture-options");

} // namespace

std::optional<QString> ReadWallpaperMode(QString *error)
{
    const Settings settings = OpenSettings(error);
    if (!settings)
        return std::nullopt;
    gchar *value = g_settings_get_string(settings.get(), kKey);
    QString mode = QString::fromUtf8(value);
    g_free(value);
    return mode;
}

bool WriteWallpaperMode(const QString &mode, QString *error)
{
    const Settings settings = OpenSettings(error);
    if (!settings)
        return false;
    const QByteArray utf8 = mode.toUtf8();
    // ref_sink takes over the floating string variant, so it stays valid through the range check
    // and the set, and the unref below frees it whether or not it was written.
    GVariant *value = g_variant_ref_sink(g_variant_new_string(utf8.constData()));
    GSettingsSchema *schema = nullptr;
    // The schema is read back from the settings object rather than looked up again, and it is
    // released right after the key check.
    g_object_get(settings.get(), "settings-schema", &schema, nullptr);
    GSettingsSchemaKey *key = g_settings_schema_get_key(schema, kKey);
    // A string outside the key's allowed range fails here and gives the "no value" error instead
    // of being passed to g_settings_set_value.
    const bool inRange = g_settings_schema_key_range_check(key, value);
    g_settings_schema_key_unref(key);
    g_settings_schema_unref(schema);
    const bool written = inRange && g_settings_set_value(settings.get(), kKey, value);
    g_variant_unref(value);
    if (!written) {
        if (error)
            *error = inRange ? QStringLiteral("the setting %1 cannot be written").arg(kKey)
                             : QStringLiteral("\"%1\" is no value of %2").arg(mode, kKey);
        return false;
    }
    // Flushes the pending write to the backend before success is reported.
    g_settings_sync();
    return true;
}

QString RememberedWallpaperMode()
{
    // A missing file or key gives the empty default; trimming drops whitespace around a stored
    // mode.
    return IniReadString(StoreFile(), kStoreSection, kStoreKey, QString(), true).trimmed();
}

bool RememberWallpaperMode(const QString &mode, QString *error)
{
    const QString file = StoreFile();
    // The folder is created first so that the write can create the file on a first run; mkpath's
    // result is not checked because the write reports any failure.
    QDir().mkpath(QFileInfo(file).absolutePath());
    // An empty value keeps nothing.
    if (!IniWriteString(file, kStoreSection, kStoreKey, mode, true)) {
        if (error)
            *error = QStringLiteral("%1 cannot be written").arg(file);
        return false;
    }
    return true;
}

} // namespace platform
