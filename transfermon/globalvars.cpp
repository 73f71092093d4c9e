/*
 * Definitions and starting values of the monitor's own globals.
 */
#include "transfermon/globalvars.h"

namespace transfermon {

TFmain *Fmain = nullptr;
std::atomic<bool> GV_ShareClipboard{true};
QString GV_ClipboardPeer;

} // namespace transfermon
