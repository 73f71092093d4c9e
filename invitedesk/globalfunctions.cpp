/*
 * Start-up fills the process facts, reads the command-line switches into the globals, then the
 * folders, the default language, the log and an empty queue. Raising the window moves itself to
 * the main thread when needed, then asks the window to come forward and logs as an error any
 * refusal or exception.
 */
#include "invitedesk/globalfunctions.h"

#include "foundation/globalvars.h"
#include "foundation/processfunctions.h"
#include "foundation/writelog.h"
#include "frame/dispatcher.h"
#include "frame/exceptiontext.h"
#include "frame/framevars.h"
#include "frame/startup.h"
#include "invitedesk/globalvars.h"
#include "invitedesk/invitequeue.h"
#include "invitedesk/mainform.h"
#include "invitedesk/pidfile.h"

#include <array>
#include <utility>

namespace invitedesk {

void GF_InitGlobals()
{
    frame::FillProcessFacts();
    GV_FileVersion = std::exchange(GV_ExeVersion, QString());
    const std::array<frame::Switch, 7> switches{{
        {QStringLiteral("pid"), &GV_FatherPID},
        {QStringLiteral("name"), &GV_AppName},
        {QStringLiteral("language"), &GV_UILanguage},
        {QStringLiteral("debug"), &GV_DebugMode},
        {QStringLiteral("rebbranded"), &GV_Rebranded},
        {QStringLiteral("multiuser"), &GV_MultiUser},
        {QStringLiteral("CustomIcon"), &GV_CustomIcon},
    }};
    frame::ReadSwitches(switches);
    // After the switches: the logs folder depends on the multi-user switch.
    frame::FillFolders();
    frame::DefaultUILanguage();
    frame::CreateLog(QStringLiteral("invitedesk"), QStringLiteral("PROGRAM"), true);
    GV_InviteQueue.clear();
    // Only when a debugger is attached does the inbox write its own pid file.
    if (GF_IsUnderDebugger())
        WriteInboxPid(GF_InboxPidFile(), GV_ProcessID);
}

void GF_BringAppToFront()
{
    try {
        if (!GF_IsMainThread()) {
            // Calling itself again on the main thread repeats the same checks there.
            GF_RunOnMainThread([] { GF_BringAppToFront(); });
            return;
        }
        // Without a window there is nothing to raise, and nothing is logged.
        if (Fmain == nullptr)
            return;
        // A refused wake-up is logged here, since the WAKEUPME sender logs no line of its own for
        // it.
        const frame::SendResult wake = Fmain->BringForward();
        if (wake.refusal)
            GF_WriteLog(QStringLiteral("[UN_GlobalFunctions.GF_BringAppToFront] error ") +
                            *wake.refusal,
                        true);
    } catch (...) {
        // Catching everything keeps any failure from reaching the caller, on any thread.
        GF_WriteLog(QStringLiteral("[UN_GlobalFunctions.GF_BringAppToFront] error ") +
                        frame::currentExceptionText(),
                    true);
    }
}

} // namespace invitedesk
