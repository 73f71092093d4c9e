/*
 * Defines the frame globals; LanguageChanged starts set, so the language handler runs at start.
 */
#include "frame/framevars.h"

QString GV_AppName;
QString GV_LogsFolder;
std::int32_t GV_FatherPID = 0;

std::atomic<bool> GV_IsMasterPipeConnected{false};
frame::WakingFlag AppClosing{false};
frame::WakingFlag LanguageChanged{true};
