// The transfer monitor's program entry.
#include "foundation/processfunctions.h"
#include "foundation/switches.h"
#include "foundation/systeminfo.h"
#include "foundation/writelog.h"
#include "frame/framevars.h"
#include "frame/startup.h"
#include "transfermon/globalfunctions.h"
#include "transfermon/mainform.h"

// Order matters: the command line is stored before the switches are read, and the globals create
// the log before the first log write. If the gate refuses, the program ends with code 0 before any
// window exists. Otherwise `RunMainForm` builds the form from the factory.
int main(int argc, char *argv[])
{
    SI_InitSystemInfo();
    GF_SetCommandLine(argc, argv);
    transfermon::GF_ReadStartupParams();
    transfermon::GF_InitGlobals();
    GF_WriteLog(QStringLiteral("Avvio"), false);
    if (!frame::PassesGate({true, {QStringLiteral("Avvio GV_FatherPID=0"), false}}))
        return frame::EndProgram(0);
    transfermon::GF_WriteDevPidFile();
    return frame::RunMainForm(
        argv[0], [] { return std::make_unique<transfermon::TFmain>(); }, GF_IsUnderDebugger(),
        GV_FatherPID);
}
