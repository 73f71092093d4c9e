#pragma once
// The tray agent's settings of the master link: client type "CLIPIPE", the master's pid in
// iCallerPID (0 or less is refused with its error line) and the agent's own log lines.

#include "frame/masterlink.h"

namespace trayagent {

frame::MasterLinkConfig TrayLinkConfig();

// The log lines of the sender of a command the agent sends ("WAKEUPARC", "REQDISERVICE",
// "REQLOGOUT", "REQQUIT").
frame::SenderLines SenderLinesFor(const QString &command);

} // namespace trayagent
