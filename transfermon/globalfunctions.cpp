/*
 * Start-up steps of the monitor: read the command-line switches into their globals, fill shared
 * facts, folders and language, then create the log. A development pid file is also written while a
 * debugger is attached. Called from `main` in this order.
 */
#include "transfermon/globalfunctions.h"

#include "foundation/globalvars.h"
#include "foundation/ini.h"
#include "foundation/langtable.h"
#include "foundation/processfunctions.h"
#include "frame/framevars.h"
#include "frame/startup.h"
#include "transfermon/globalvars.h"

#include <array>

namespace transfermon {

void GF_ReadStartupParams()
{
    // Each entry maps a switch name to the global it fills; `frame::ReadSwitches` walks the whole
    // table at once.
    const std::array<frame::Switch, 8> switches{{
        {QStringLiteral("pid"), &GV_FatherPID},
        {QStringLiteral("name"), &GV_AppName},
        {QStringLiteral("language"), &GV_UILanguage},
        {QStringLiteral("debug"), &GV_DebugMode},
        {QStringLiteral("rebbranded"), &GV_Rebranded},
        {QStringLiteral("CustomIcon"), &GV_CustomIcon},
        {QStringLiteral("multiuser"), &GV_MultiUser},
        {QStringLiteral("shareclipboard"), &GV_ShareClipboard},
    }};
    frame::ReadSwitches(switches);
}

void GF_InitGlobals()
{
    frame::FillProcessFacts();
    frame::FillFolders();
    frame::DefaultUILanguage();
    GF_LoadCurrentLanguage(); // before the log exists: a failure here goes unlogged
    // Under a debugger the application name is replaced before the log is created.
    if (GF_IsUnderDebugger())
        GV_AppName = QStringLiteral("Corvane Remote DEBUG");
    frame::CreateLog(QStringLiteral("transfermon"), GV_ExeVersion, true);
}

QString GF_DevPidFilePath()
{
    return GV_AppDataFolder + QStringLiteral("pid_viewer.ini");
}

void GF_WriteDevPidFile()
{
    // Written only under a debugger, into section "viewer", key "pid", with this process's id;
    // `CloseButtonClick` removes it again.
    if (GF_IsUnderDebugger())
        IniWriteString(GF_DevPidFilePath(), QStringLiteral("viewer"), QStringLiteral("pid"),
                       QString::number(GV_ProcessID), true);
}

} // namespace transfermon
