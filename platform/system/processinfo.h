#pragma once
// Facts about this process and the others on the machine, read from the kernel (/proc) and the
// environment. Every call may be made from any thread; none keeps state except the development
// run mode, which is decided on its first call and then fixed for the life of the process.
// Nothing here throws: a fact that cannot be read gives the empty value named on each call.

#include <QString>

#include <cstdint>

namespace platform {

// The audit session id that the kernel gives a process that has none.
inline constexpr std::uint32_t kUnsetSessionId = 4294967295u;

std::int64_t currentProcessId();

// Name of the effective user; empty when the user database has no entry.
QString currentUserName();

// Audit session of a process (/proc/<pid>/sessionid); 0 when unset or unreadable.
std::uint32_t sessionIdOf(std::int64_t pid);

// Folder for data shared by all users: $PROGRAMDATA when set and not empty, else /var/lib/.
// Always ends with '/'.
QString commonAppDataFolder();

// True when the process is being traced (TracerPid in /proc/self/status is not 0) or
// CORVANE_DEVRUN=1 is set. readDevelopmentRun() looks now; isDevelopmentRun() keeps the first
// answer so that the mode cannot change while the program runs.
bool readDevelopmentRun();
bool isDevelopmentRun();

// True when some process whose name (comm, or the base name or full path of its executable)
// equals exeName, letter case ignored, runs in the audit session sessionId.
bool processRunsInSession(const QString &exeName, std::uint32_t sessionId);

} // namespace platform
