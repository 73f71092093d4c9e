// The invitation inbox's program entry.
#include "foundation/processfunctions.h"
#include "foundation/switches.h"
#include "foundation/systeminfo.h"
#include "frame/framevars.h"
#include "frame/startup.h"
#include "invitedesk/globalfunctions.h"
#include "invitedesk/mainform.h"

int main(int argc, char *argv[])
{
    SI_InitSystemInfo();
    GF_SetCommandLine(argc, argv);
    invitedesk::GF_InitGlobals();
    // Without a master the inbox ends silently (no line, no window).
    if (!frame::PassesGate({true, {}}))
        return frame::EndProgram(0);
    return frame::RunMainForm(
        argv[0], [] { return std::make_unique<invitedesk::TFmain>(); }, GF_IsUnderDebugger(),
        GV_FatherPID);
}
