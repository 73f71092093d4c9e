#pragma once
// Facts about the running program that the start-up puts into its globals: user, version,
// process and session ids, the common application-data folder and the development run mode;
// and whether a named program runs in a given session. Callable from any thread; nothing
// throws, a fact that cannot be read gives "", 0 or false.

#include <QString>

#include <cstdint>

QString GF_GetUserName();

// "major.minor.release" of the program itself (empty fileName); "" for any other file, as no
// other file carries a version we could read.
QString GF_GetFileVersion(const QString &fileName);

std::int32_t GF_GetAppProcessId();

// The session of processId; 0 when it has none or it cannot be read.
std::int32_t GF_GetSessionId(std::int32_t processId);

// Ends with "/".
QString GF_GetCommonAppDataFolder();

// The development run mode; fixed for the life of the process.
bool GF_IsUnderDebugger();

// True when a program named exeName (letter case ignored) runs in session sessionId.
bool PF_processExists(const QString &exeName, std::int32_t sessionId);
