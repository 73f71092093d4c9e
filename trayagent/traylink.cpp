/*
 * Builds the tray agent's settings for its link to the master and picks the log lines for each
 * command it sends. The config stores the address of iCallerPID rather than its value.
 */
#include "trayagent/traylink.h"

#include "trayagent/globalvars.h"

namespace trayagent {

frame::MasterLinkConfig TrayLinkConfig()
{
    frame::MasterLinkConfig c = frame::MasterLinkConfig::forComponent(
        QStringLiteral("CLIPIPE"), QStringLiteral("cmdPipeClient"));
    c.masterPid = &iCallerPID;
    c.noPid = {QStringLiteral("[TFmain.ConnectToMasterPipe()] iCallerPID=0 "), true};
    c.connectedLine = {QStringLiteral("[TFmain.ConnectToMasterPipe()] Connected "), false};
    c.connectFailed = {QStringLiteral("[TFmain.ConnectToMasterPipe()] EX "), true};
    c.dataInFailure.error = true;
    return c;
}

frame::SenderLines SenderLinesFor(const QString &command)
{
    struct Lines
    {
        const char *command;
        const char *notConnected;
        const char *failure;
    };
    // The four commands with their own lines; each failure line fills both failure entries of the
    // returned SenderLines.
    static const Lines kLines[] = {
        {"WAKEUPARC",
         "TFmain.SendWakeUpArc] MasterPipe not connected: ", "[TFmain.SendWakeUpArc] EX: "},
        {"REQDISERVICE", "TFmain.SendUnistallService] MasterPipe not connected: ",
         "[TFmain.SendUnistallService] EX: "},
        {"REQLOGOUT", "TFmain.SendLogOut] MasterPipe not connected: ", "[SendLogOut] EX: "},
        {"REQQUIT", "[TFmain.SendQUIT] MasterPipe not connected: ", "[TFmain.SendQUIT] EX: "},
    };
    for (const Lines &lines : kLines) {
        if (command == QLatin1String(lines.command))
            return {QString::fromUtf8(lines.notConnected),
                    {QString::fromUtf8(lines.failure), true},
                    {QString::fromUtf8(lines.failure), true}};
    }
    // Any other command gets the standard lines built from its name, so "REQFOO" gives the prefix
    // "[TFmain.SendREQFOO]".
    return frame::SenderLines::standard(QStringLiteral("[TFmain.Send") + command + u']');
}

} // namespace trayagent
