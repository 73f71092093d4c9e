#pragma once
// The tray agent's own start-up values, written by its start-up on the main thread before the
// main form exists; GV_WallpaperShown is changed by the wallpaper commands (main thread).

#include <QString>

#include <cstdint>

namespace trayagent {

extern QString GV_AppVersion; // switch "version": the second half of the hint
extern std::int32_t iCallerPID; // switch "pid": names the master pipe; 0 when absent
extern QString GV_HelloMsg;     // switch "hellomsg": non-empty asks for the greeting
extern bool GV_WallpaperShown;  // false once this agent has hidden the wallpaper

} // namespace trayagent
