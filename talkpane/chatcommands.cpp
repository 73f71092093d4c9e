/*
 * Routes the master's commands to the chat window. HandleChatCommand walks a fixed table of six
 * names and calls the handler whose name equals the command exactly, letter case included. Each
 * handler takes its fields from the JSON document and acts on the TFmain form. Most handlers
 * return without acting when a field they need is missing or empty. A true answer reports only
 * that the name was known, not that the handler acted.
 */
#include "talkpane/chatcommands.h"

#include "foundation/globalvars.h"
#include "foundation/writelog.h"
#include "platform/system/json.h"
#include "talkpane/chatform.h"
#include "talkpane/chatpages.h"
#include "talkpane/chatwire.h"
#include "talkpane/longtext.h"

#include <array>
#include <utility>

namespace talkpane {

namespace {

using Handler = void (*)(TFmain &, const platform::JsonReader &);

QString TextOf(const platform::JsonReader &json, QUtf8StringView member)
{
    return json.root().member(member).text();
}

void ViewChatRoom(TFmain &form, const platform::JsonReader &json)
{
    const QString peer = TextOf(json, "idclient");
    if (peer.isEmpty())
        return;
    // A negative index means there is no open tab for that peer.
    const int index = form.GetPageIDFromPeer(peer);
    if (index < 0)
        return;
    form.widgets().pages->setCurrentIndex(index);
    form.BringAppToFront();
}

void ReceiveChatMsg(TFmain &form, const platform::JsonReader &json)
{
    // The member only gates entry; ReadReceivedChatMsg reads the message itself.
    if (!json.root().member("msgtopeer"))
        return;
    TChatMessage msg = ReadReceivedChatMsg(json);
    const qsizetype received = msg.Text.size();
    // CapIncomingText shortens the text in place and returns true when it did, so received keeps
    // the length before the cut for the log.
    if (CapIncomingText(msg.Text))
        GF_WriteLog(QStringLiteral("[TFmain.cmdPipeClientDataIn] RECEIVECHATMSG text of %1 "
                                   "characters cut to %2")
                        .arg(received)
                        .arg(msg.Text.size()),
                    true);
    if (msg.SenderPeer.isEmpty()) {
        // A message needs a sender: without one it would seat an empty id in the control room.
        GF_WriteLog(QStringLiteral("[TFmain.cmdPipeClientDataIn] RECEIVECHATMSG without SenderPeer "
                                   "dropped"),
                    true);
        return;
    }
    // An unknown sender gets a new room (second argument false) and a second lookup. If there is
    // still no tab, the message is dropped.
    int index = form.GetPageIDFromPeer(msg.SenderPeer);
    if (index < 0) {
        form.CreateNewChatRoom(msg.SenderPeer, false);
        index = form.GetPageIDFromPeer(msg.SenderPeer);
    }
    if (index < 0)
        return;
    form.rooms().PutMessageIntoChatRoom(index, msg, TChatMsgType::RTC_MSG_FRIEND);
    form.BringAppToFront();
}

void WakeUp(TFmain &form, const platform::JsonReader &)
{
    form.BringAppToFront();
}

void OpenChatRoom(TFmain &form, const platform::JsonReader &json)
{
    const QString peer = TextOf(json, "peer");
    const QString type = TextOf(json, "Ctype");
    // The room flag is true only for the exact text "H".
    if (!peer.isEmpty())
        form.CreateNewChatRoom(peer, type == QLatin1String("H"));
}

void CloseChatRoom(TFmain &form, const platform::JsonReader &json)
{
    const QString peer = TextOf(json, "peer");
    if (!peer.isEmpty())
        form.RemovePeerFromChatRoom(peer);
}

void ChangeLang(TFmain &form, const platform::JsonReader &json)
{
    const platform::JsonValue language = json.root().member("language");
    if (!language)
        return;
    // The global is set before translate, which loads the language it names.
    GV_UILanguage = language.text();
    form.translate();
}

// Lookup is a linear scan. Adding a command means raising the array size to match the entries.
const std::array<std::pair<const char *, Handler>, 6> Commands{{
    {"VIEWCHATROOM", &ViewChatRoom},
    {"RECEIVECHATMSG", &ReceiveChatMsg},
    {"WAKEUP", &WakeUp},
    {"OPENCHATROOM", &OpenChatRoom},
    {"CLOSECHATROOM", &CloseChatRoom},
    {"CHANGELANG", &ChangeLang},
}};

} // namespace

bool HandleChatCommand(TFmain &form, const QString &command, const platform::JsonReader &json)
{
    for (const auto &[name, handler] : Commands) {
        if (command == QLatin1String(name)) {
            // The first equal name wins; the handler's own outcome is not reported.
            handler(form, json);
            return true;
        }
    }
    return false;
}

} // namespace talkpane
