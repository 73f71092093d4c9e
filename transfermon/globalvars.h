#pragma once
// The transfer monitor's own globals (the shared ones are in foundation/globalvars.h and
// frame/framevars.h; the transfer queue is in transferqueue.h). Written by the start-up on the
// main thread before any other thread starts.

#include <QString>

#include <atomic>

namespace transfermon {

class TFmain;

// The main form while it exists; main thread.
extern TFmain *Fmain;

// Clipboard sharing: the "shareclipboard" switch, later SETSHCLIP. Starts true; the start-up
// sets it from the switch (absent: off).
extern std::atomic<bool> GV_ShareClipboard;

// The peer of the last PREPARECLIPFILE that named one; main thread.
extern QString GV_ClipboardPeer;

} // namespace transfermon
