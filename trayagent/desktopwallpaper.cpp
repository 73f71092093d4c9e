#include "trayagent/desktopwallpaper.h"

#include "foundation/writelog.h"
#include "platform/desktop/wallpaper.h"
#include "trayagent/globalvars.h"

namespace trayagent {

namespace {
const QString kNone = QString::fromLatin1(platform::kNoWallpaperMode);
}

QString GF_Hide_Wallpaper()
{
    if (!GV_WallpaperShown)
        return {};
    QString error;
    const std::optional<QString> current = platform::ReadWallpaperMode(&error);
    if (!current) {
        GF_WriteLog(QStringLiteral("[GF_Hide_Wallpaper] SystemParametersInfo er ") + error, true);
        return {};
    }
    const QString shown = *current == kNone ? QString() : *current;
    // Kept before it is replaced: a wallpaper whose mode could not be kept stays as it is. One
    // that is off already keeps nothing, also not what an earlier hide kept: the user's "none"
    // is what a restore must leave.
    if (!platform::RememberWallpaperMode(shown, &error)) {
        GF_WriteLog(QStringLiteral("[GF_Hide_Wallpaper] EX ") + error, true);
        return {};
    }
    if (!platform::WriteWallpaperMode(kNone, &error)) {
        GF_WriteLog(QStringLiteral("[GF_Hide_Wallpaper] SystemParametersInfo er ") + error, true);
        return shown;
    }
    GF_WriteLog(QStringLiteral("[GF_Hide_Wallpaper] wallpaper hidden"), false);
    GV_WallpaperShown = false;
    return shown;
}

void GF_Show_Wallpaper()
{
    QString error;
    const std::optional<QString> current = platform::ReadWallpaperMode(&error);
    if (!current) {
        GF_WriteLog(QStringLiteral("[GF_Show_Wallpaper] reg.ReadString EX ") + error, true);
        return;
    }
    // A wallpaper on show is applied again as it is; a hidden one comes back as it was kept.
    const QString mode = *current != kNone ? *current : platform::RememberedWallpaperMode();
    if (mode.isEmpty())
        return;
    if (!platform::WriteWallpaperMode(mode, &error)) {
        GF_WriteLog(QStringLiteral("[GF_Show_Wallpaper] EX ") + error, true);
        return;
    }
    // Restored: the kept mode is spent. Left in place, it would switch the picture on again
    // after the user has switched it off.
    if (!platform::RememberWallpaperMode(QString(), &error))
        GF_WriteLog(QStringLiteral("[GF_Show_Wallpaper] reg.WriteString EX ") + error, true);
    GF_WriteLog(QStringLiteral("[GF_Show_Wallpaper] "), false);
    GV_WallpaperShown = true;
}

} // namespace trayagent
