/*
 * Reads the tray agent's switches into globals, fills the process facts and folders, and opens the
 * log before running the main form. GF_ReadStartupParams must run after GF_SetCommandLine, because
 * its first log line records that command line. The form factory sets the display name only when
 * it runs, so it sees the name the switches gave.
 */
#include "trayagent/startup.h"

#include "foundation/globalvars.h"
#include "foundation/switches.h"
#include "foundation/systeminfo.h"
#include "foundation/writelog.h"
#include "frame/framevars.h"
#include "frame/startup.h"
#include "trayagent/globalvars.h"
#include "trayagent/mainform.h"

#include <QApplication>

#include <array>

namespace trayagent {

void GF_ReadStartupParams()
{
    frame::FillProcessFacts();
    // Each switch name is paired with the global it fills. iCallerPID is passed on to RunMainForm.
    const std::array<frame::Switch, 7> switches{{
        {QStringLiteral("name"), &GV_AppName},
        {QStringLiteral("version"), &GV_AppVersion},
        {QStringLiteral("pid"), &iCallerPID},
        {QStringLiteral("hellomsg"), &GV_HelloMsg},
        {QStringLiteral("rebranded"), &GV_Rebranded},
        {QStringLiteral("debug"), &GV_DebugMode},
        {QStringLiteral("multiuser"), &GV_MultiUser},
    }};
    frame::ReadSwitches(switches);
    frame::FillFolders();
    // The log line's context field carries the user name too; the version field stays empty.
    GV_LogContext = GV_UserName;
    GV_ExeVersion.clear();
    frame::CreateLog(QStringLiteral("CV_PIPE_BRIDGE"), QStringLiteral("PROGRAM"), false);
    GF_WriteLog(QStringLiteral(" cmdln: ") + GF_CommandLine(), false);
}

int RunTrayagent(int argc, char **argv)
{
    SI_InitSystemInfo();
    // When argc is zero, argv[0] may not exist, so the fixed name is passed instead.
    const char *argv0 = argc > 0 ? argv[0] : "trayagent";
    GF_SetCommandLine(argc, argv);
    GF_ReadStartupParams();
    return frame::RunMainForm(
        argv0,
        [] {
            // The application's title: the tray host may show it beside the icon.
            if (!GV_AppName.isEmpty())
                QApplication::setApplicationDisplayName(GV_AppName);
            return std::make_unique<TFmain>();
        },
        false, iCallerPID);
}

} // namespace trayagent
