/*
 * Defines the process-wide values declared in the header, each starting empty, false, zero or null
 * until the start-up fills it.
 */
#include "foundation/globalvars.h"

QString GV_UILanguage;
QString GV_LangFolder;
QString GV_AppDataFolder;

bool GV_MultiUser = false;
bool GV_Rebranded = false;
bool GV_CustomIcon = false;
std::atomic<bool> GV_DebugMode{false};

std::int32_t GV_ProcessID = 0;
std::int32_t GV_SessionID = 0;
QString GV_ExeVersion;
QString GV_UserName;
QString GV_LogContext;

std::atomic<TTxtFileLog *> GV_Log{nullptr};
