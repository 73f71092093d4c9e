#pragma once
// "pid_inbox.ini" of the data folder, which all users share: in the development run mode the
// inbox writes its own process id under [inbox], and whenever the file exists the window's
// creation takes the master's process id from [remote]. That value decides which process the
// inbox trusts as its master, so it is taken only from a file that the user or root owns and
// that neither group nor others may write; the file is written and removed without following a
// symbolic link. Main thread.

#include <QString>

#include <cstdint>
#include <optional>

namespace invitedesk {

// GV_AppDataFolder + "pid_inbox.ini".
QString GF_InboxPidFile();

// [inbox] pid := pid, the other lines kept; false when the file cannot be written.
bool WriteInboxPid(const QString &file, std::int32_t pid);

// The [remote] pid of the file (0 when missing, empty or not a number); nothing when there is
// no file, or when it is not to be trusted (then one error line, and the caller keeps the pid
// it has).
std::optional<std::int32_t> ReadRemotePid(const QString &file);

// Removes the file (a link there, not its target).
void RemoveInboxPidFile(const QString &file);

} // namespace invitedesk
