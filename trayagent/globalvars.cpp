/*
 * Storage for the agent's start-up values; the wallpaper starts as shown.
 */
#include "trayagent/globalvars.h"

namespace trayagent {

QString GV_AppVersion;
std::int32_t iCallerPID = 0;
QString GV_HelloMsg;
bool GV_WallpaperShown = true;

} // namespace trayagent
