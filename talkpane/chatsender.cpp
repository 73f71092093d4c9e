/*
 * Turns user actions into master-pipe messages through the injected TMasterSend; with no sender
 * set, every send returns false. SendUserMessage resolves the selected tab to its room through
 * TChatRooms and sends one copy per other participant. The message is drawn only after at least
 * one copy went out.
 */
#include "talkpane/chatsender.h"

#include "foundation/strutils.h"
#include "foundation/writelog.h"
#include "frame/exceptiontext.h"
#include "talkpane/chatrooms.h"
#include "talkpane/chatvars.h"
#include "talkpane/chatwire.h"

namespace talkpane {

bool TChatSender::SendChatMSG(const TChatMessage &cm)
{
    return _send && _send(QStringLiteral("[TFmain.SendChatMSG]"),
                          [&cm](platform::JsonWriter &json) { BuildSendChatMsg(json, cm); });
}

bool TChatSender::SendMakeMeForeground(quint64 windowHandle)
{
    return _send &&
           _send(QStringLiteral("[TFmain.SendMakeMeForeground]"),
                 [windowHandle](platform::JsonWriter &json) { BuildWakeUpMe(json, windowHandle); });
}

bool TChatSender::SendUserMessage(int selectedIndex, const QString &text)
{
    // With no selected tab, or with text that is blank after trimming, nothing is sent and the
    // input stays as typed.
    if (selectedIndex < 0 || SF_Trim(text).isEmpty())
        return false;
    const QString tag = QStringLiteral("[TChatForm.scGPButton_SendMessageClick]");
    try {
        const TRoomEntry room = _rooms.GetRoomFromKey(_rooms.tagAt(selectedIndex));
        if (!room.room) {
            GF_WriteLog(tag + QStringLiteral(" errore: no room for the selected tab"), true);
            return false;
        }
        TChatMessage cm;
        cm.Time = _rooms.now();
        cm.Text = text;
        cm.SenderPeer = GV_LocalPeerID;
        cm.ChatRoomInfo.OwnerAdmin = GV_LocalPeerID;
        cm.ChatRoomInfo.StartTime = _rooms.now();
        // Every copy carries the full participant list; only ReceiverPeer changes between copies.
        cm.ChatRoomInfo.setPeers(room.room->Participants());
        cm.Direction = QStringLiteral("outbound");
        int reached = 0;
        // With participants A, the local peer and B, two copies go out, to A and then B. reached
        // counts the copies the link accepted.
        for (const QString &receiver : ChatReceivers(room.room->Participants(), GV_LocalPeerID)) {
            cm.ReceiverPeer = receiver;
            if (SendChatMSG(cm))
                ++reached;
        }
        if (reached == 0) {
            // Keep the text so the user can try again.
            GF_WriteLog(tag + QStringLiteral(" message reached no participant"), true);
            return false;
        }
        // Drawn only once it went out: a failed try must not leave a copy that looks sent, one
        // more on every retry.
        _rooms.PutMessageIntoChatRoom(selectedIndex, cm, TChatMsgType::RTC_MSG_SELF);
        return true;
    } catch (...) {
        GF_WriteLog(tag + QStringLiteral(" errore: ") + frame::currentExceptionText(), true);
        return false;
    }
}

} // namespace talkpane
