#pragma once
// Globals of the satellite frame that every program has: the master's process id, the link
// state and the two flags the frame threads watch. Written on the main thread (start-up and
// master commands) and polled by worker threads, hence atomic.

#include <QString>

#include <atomic>
#include <cstdint>

extern QString GV_AppName;
extern QString GV_LogsFolder;
extern std::int32_t GV_FatherPID;

extern std::atomic<bool> GV_IsMasterPipeConnected;
extern std::atomic<bool> AppClosing;
extern std::atomic<bool> LanguageChanged;
