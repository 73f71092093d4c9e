#pragma once
// The tray agent's start-up: its switches into the globals, the log "CV_PIPE_BRIDGE" with the
// prefix "PROGRAM", then the hidden main form with its icon and the loop until the master sends
// REQCPIPE. There is no gate: without a master pid the agent runs with its icon and no pipe.
// Main thread.

namespace trayagent {

// The switches, the process facts, the folders and the log.
void GF_ReadStartupParams();

// The program; returns its exit code.
int RunTrayagent(int argc, char **argv);

} // namespace trayagent
