#pragma once
// talkpane's start-up: its switches into the globals, the log "Corvane_chat" with the prefix
// "PROGRAM", the gate on the master's process id (no exception for the development run mode),
// then the hidden chat window with its master link and the loop until the program ends.
// Main thread.

namespace talkpane {

// The switches, the process facts, the folders and the log.
void GF_ReadStartupParams(const char *programPath);

// The program; returns its exit code.
int RunTalkpane(int argc, char **argv);

} // namespace talkpane
