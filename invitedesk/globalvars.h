#pragma once
// The inbox's own globals (the shared ones are in foundation/globalvars.h and
// frame/framevars.h; the invitation queue is in invitequeue.h). Written by the start-up on the
// main thread before any other thread starts.

#include <QString>

namespace invitedesk {

class TFmain;

// The main window while it exists; main thread.
extern TFmain *Fmain;

// The program's file version: kept here, while GV_ExeVersion stays empty, so the version field
// of the inbox's log lines is empty.
extern QString GV_FileVersion;

} // namespace invitedesk
