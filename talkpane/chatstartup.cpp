#include "talkpane/chatstartup.h"

#include "foundation/globalvars.h"
#include "foundation/processfunctions.h"
#include "foundation/switches.h"
#include "foundation/systeminfo.h"
#include "foundation/writelog.h"
#include "frame/framevars.h"
#include "frame/masterlink.h"
#include "frame/startup.h"
#include "talkpane/chatcommands.h"
#include "talkpane/chatform.h"
#include "talkpane/chatlink.h"
#include "talkpane/chatvars.h"

#include <QFileInfo>

#include <array>

namespace talkpane {

namespace {

// The window with its link to the master; the link is the window's child. The link connects and
// announces itself before the window is built: building it loads the font database, which the
// master need not wait for. Nothing the master sends is read before the event loop runs.
std::unique_ptr<QWidget> CreateChatWindow()
{
    auto link = std::make_unique<frame::MasterLink>(ChatLinkConfig());
    const bool connected = link->ConnectToMasterPipe();
    auto form = std::make_unique<TFmain>();
    link->setParent(form.get());
    frame::MasterLink *sender = link.release();
    TFmain *window = form.get();
    form->setMasterSend([sender](const QString &tag, const frame::MasterLink::Builder &build) {
        return sender->send(tag, build).sent;
    });
    QObject::connect(sender, &frame::MasterLink::commandReceived, window,
                     [window](const QString &command, const platform::JsonReader &message) {
                         HandleChatCommand(*window, command, message);
                     });
    if (!connected)
        GF_WriteLog(QStringLiteral("[TFmain.FormCreate] MasterPipe not connected"), false);
    return form;
}

} // namespace

void GF_ReadStartupParams(const char *programPath)
{
    const std::array<frame::Switch, 10> switches{{
        {QStringLiteral("version"), &GV_ChatVersion},
        {QStringLiteral("pid"), &GV_FatherPID},
        {QStringLiteral("language"), &GV_UILanguage},
        {QStringLiteral("id"), &GV_LocalPeerID},
        {QStringLiteral("multiuser"), &GV_MultiUser},
        {QStringLiteral("debug"), &GV_DebugMode},
        {QStringLiteral("rebranded"), &GV_Rebranded},
        {QStringLiteral("CustomIcon"), &GV_CustomIcon},
        {QStringLiteral("service"), &GV_ServiceMode},
        {QStringLiteral("name"), &GV_AppName},
    }};
    frame::ReadSwitches(switches);
    frame::FillProcessFacts();
    // The log line's context field carries the user name too.
    GV_LogContext = GV_UserName;
    GV_AppName = QFileInfo(QString::fromLocal8Bit(programPath)).fileName();
    frame::FillFolders();
    frame::CreateLog(QStringLiteral("Corvane_chat"), QStringLiteral("PROGRAM"), false);
}

int RunTalkpane(int argc, char **argv)
{
    SI_InitSystemInfo();
    const char *argv0 = argc > 0 ? argv[0] : "talkpane";
    GF_SetCommandLine(argc, argv);
    GF_ReadStartupParams(argv0);
    const frame::Gate gate{false,
                           {QStringLiteral("[TALKPANE] Exited because no Father pid"), true}};
    if (!frame::PassesGate(gate))
        return frame::EndProgram(0);
    return frame::RunMainForm(argv0, CreateChatWindow, GF_IsUnderDebugger(), GV_FatherPID);
}

} // namespace talkpane
