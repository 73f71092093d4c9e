#pragma once
// The desktop wallpaper as the GNOME-family desktops keep it in GSettings
// (org.gnome.desktop.background): its display mode "picture-options", where "none" shows no
// picture while "picture-uri" keeps the picture. The schema is looked up first, so a desktop
// without it gives an error instead of aborting the program (as GIO would).
//
// Hiding remembers the mode it replaces in the user's configuration folder
// ($XDG_CONFIG_HOME/CorvaneRemote/wallpaper.ini), so that a later run can restore it. Main
// thread; nothing throws, a failure comes back as a result with its reason.

#include <QString>

#include <optional>

namespace platform {

inline constexpr const char *kNoWallpaperMode = "none";

// The current display mode; nothing (with error) when the setting cannot be read.
std::optional<QString> ReadWallpaperMode(QString *error);
// Sets and saves the display mode; false (with error) when it cannot be written.
bool WriteWallpaperMode(const QString &mode, QString *error);

// The mode kept by the last hide; empty when none is kept.
QString RememberedWallpaperMode();
// Keeps mode in place of the kept one; an empty mode keeps none. False (with error) when the
// store cannot be written.
bool RememberWallpaperMode(const QString &mode, QString *error);

} // namespace platform
