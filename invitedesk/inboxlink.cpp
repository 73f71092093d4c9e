/*
 * Builds the settings the master link reads: the client type "INBOX", where the master's pid is
 * found, its log lines, and the lines of each command's sender. Every sender's set comes from one
 * helper, which puts the sender's tag before each of the three texts.
 */
#include "invitedesk/inboxlink.h"

#include "frame/framevars.h"

namespace invitedesk {

namespace {

// buildIsError sets only the flag of the build-failure line; the " EX " line always carries true.
frame::SenderLines Lines(const QString &tag, const QString &buildFailure, bool buildIsError)
{
    return {tag + QStringLiteral(" MasterPipe not connected "),
            {tag + buildFailure, buildIsError},
            {tag + QStringLiteral(" EX "), true}};
}

} // namespace

frame::MasterLinkConfig InboxLinkConfig()
{
    frame::MasterLinkConfig c;
    c.clientType = QStringLiteral("INBOX");
    // A pointer, not a copy: the link reads GV_FatherPID as it is when it uses it.
    c.masterPid = &GV_FatherPID;
    c.tryNegativePid = true;
    c.useConnectedFlag = false;
    c.tryingToConnect = {QStringLiteral("[TFMain.ConnectToMasterPipe] try o connect masterpipe "),
                         false};
    c.connectedLine = {QStringLiteral("[TFMain.ConnectToMasterPipe] connected "), false};
    c.connectFailed = {QStringLiteral("[TFMain.ConnectToMasterPipe] Pipe {pipe} connect EX: "),
                       true};
    c.connectedTag = QStringLiteral("[TFmain.PipeClientInboxConnected]");
    c.logHandshakeFailure = false;
    c.dataInFailure = {QStringLiteral("[TFmain.PipeClientInboxDataIn] general error "), false};
    return c;
}

frame::SenderLines ConnectionCommandLines()
{
    return Lines(QStringLiteral("[TFMain.SendConnectionCommand]"), QStringLiteral(" ex "), true);
}

frame::SenderLines SingleFrameDeleteLines()
{
    return Lines(QStringLiteral("[TFMain.SendSingleFrameDeleteCommand]"), QStringLiteral(" EX "),
                 true);
}

// Unlike the connection and single-delete senders, the build-failure line here carries false.
frame::SenderLines DeleteAllLines()
{
    return Lines(QStringLiteral("[TFMain.SendDeleteAll]"),
                 QStringLiteral(" Send line to service ex "), false);
}

frame::SenderLines WakeUpMeLines()
{
    frame::SenderLines lines =
        Lines(QStringLiteral("[TFmain.SendWakeUpMe]"), QStringLiteral(" EX "), false);
    // GF_BringAppToFront logs a refused line under its own name.
    lines.sendFailure = {};
    return lines;
}

} // namespace invitedesk
