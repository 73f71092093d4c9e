#pragma once
// The transfer monitor's start-up: its switches, its globals and log, and the development pid
// file. Main thread, before any other thread of the program starts.

#include <QString>

namespace transfermon {

// The switches into their globals, in the order of the monitor's table.
void GF_ReadStartupParams();

// Facts, folders, language (loaded now), the development name, the log ("transfermon", prefix
// the program's version) and "DEBUG MODE ON" when debug logging is on.
void GF_InitGlobals();

// GV_AppDataFolder + "pid_viewer.ini": the own process id while the program runs in the
// development run mode.
QString GF_DevPidFilePath();
void GF_WriteDevPidFile();

} // namespace transfermon
