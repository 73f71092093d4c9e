#pragma once
// Process-wide values every unit reads: the facts of the running process, the folders and the
// log object. The start-up fills them on the main thread before any other thread starts; after
// that they are read-only, except GV_DebugMode (atomic: a master command flips it while every
// thread logs) and GV_UILanguage (main thread only).

#include <QString>

#include <atomic>
#include <cstdint>

class TTxtFileLog;

extern QString GV_UILanguage;
extern QString GV_LangFolder;
extern QString GV_AppDataFolder;

extern bool GV_MultiUser;
extern bool GV_Rebranded;
extern bool GV_CustomIcon;
extern std::atomic<bool> GV_DebugMode;

extern std::int32_t GV_ProcessID;
extern std::int32_t GV_SessionID;
extern QString GV_ExeVersion;
extern QString GV_UserName;
extern QString GV_LogContext;

// The program's one log; null until the start-up creates it, and again once that log is
// destroyed. Any thread may read it.
extern std::atomic<TTxtFileLog *> GV_Log;
