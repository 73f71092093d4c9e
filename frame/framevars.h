#pragma once
// Globals of the satellite frame that every program has: the master's process id, the link
// state and the two flags the frame threads watch. Written on the main thread (start-up and
// master commands) and read by worker threads, hence atomic; a write to either flag wakes the
// frame threads that wait for it (framewake.h).

#include "frame/framewake.h"

#include <QString>

#include <atomic>
#include <cstdint>

extern QString GV_AppName;
extern QString GV_LogsFolder;
extern std::int32_t GV_FatherPID;

extern std::atomic<bool> GV_IsMasterPipeConnected;
extern frame::WakingFlag AppClosing;
extern frame::WakingFlag LanguageChanged;
