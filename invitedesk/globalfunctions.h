#pragma once
// The inbox's start-up in one routine, and the raising of its window. Start-up: main thread,
// before any other thread of the program starts.

namespace invitedesk {

// The process facts, folders and switches (pid, name, language, debug, rebbranded, multiuser,
// CustomIcon), the log "invitedesk" with the prefix "PROGRAM" ("DEBUG MODE ON" when asked), an
// empty queue, and in the development run mode the inbox's own pid in pid_inbox.ini. Loads no
// language file (the window's creation does).
void GF_InitGlobals();

// Shows the main window when hidden and asks the master to bring it forward (WAKEUPME); the
// inbox never takes the foreground itself. Any thread: from another one it runs on the main
// thread, and the caller waits.
void GF_BringAppToFront();

} // namespace invitedesk
