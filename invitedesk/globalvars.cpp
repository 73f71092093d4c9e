/*
 * Definitions of the inbox's globals; Fmain starts null.
 */
#include "invitedesk/globalvars.h"

namespace invitedesk {

TFmain *Fmain = nullptr;
QString GV_FileVersion;

} // namespace invitedesk
