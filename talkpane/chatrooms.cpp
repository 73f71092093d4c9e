/*
 * Keeps the chat window's rooms and their tabs in step. TRoomTable decides which room a peer joins
 * or leaves, and each change is mirrored on the page set. A new room gets a page holding one
 * TChatLog, and a room left empty loses its page. A tab is tied to its room by the page's
 * "roomKey" property, which tagAt reads back and through which every lookup from key or peer to
 * tab index goes. Messages and join or leave notices reach a room by tab index and are drawn by
 * RenderChatMessage against the shared last-message state _last. Opening, removing, the peer
 * lookup and notices log exceptions instead of passing them on.
 */
#include "talkpane/chatrooms.h"

#include "foundation/langtable.h"
#include "foundation/strutils.h"
#include "foundation/writelog.h"
#include "frame/exceptiontext.h"
#include "talkpane/chatlog.h"
#include "talkpane/chatpages.h"
#include "talkpane/chatrender.h"
#include "talkpane/chatvars.h"
#include "talkpane/tabstrip.h"

#include <QVBoxLayout>

namespace talkpane {

TChatRooms::TChatRooms(TChatPages *pages, TChatEnvironment env, QObject *parent)
    : QObject(parent)
    , _pages(pages)
    , _env(std::move(env))
{}

void TChatRooms::CreateNewChatRoom(const QString &idPeer, bool isHostRoom)
{
    try {
        // openRoom reports whether the room is new, so it needs a page, and whether the peer was
        // newly seated. A host room the peer already holds comes back with both false, so nothing
        // is added or announced.
        const TRoomOpened opened = _rooms.openRoom(idPeer, isHostRoom);
        if (opened.newRoom) {
            const TRoomEntry room = _rooms.GetRoomFromKey(opened.key);
            addRoomPage(opened.key, idPeer, room.room->RoomType());
            GF_WriteLog(QStringLiteral("[TChatForm.CreateNewChatRoom]: End Create Room"), false);
        } else {
            GF_WriteLog(QStringLiteral("[TChatForm.CreateNewChatRoom]: peer ") + idPeer +
                            QStringLiteral(" joined in room : ") + QString::number(opened.key),
                        false);
        }
        // Join notices go out only for a newly inserted peer with a graphical session. guiActive
        // is tested for emptiness before it is called, since an environment may leave it unset.
        if (opened.inserted && _env.guiActive && _env.guiActive()) {
            GF_WriteLog(QStringLiteral("[TChatForm.CreateNewChatRoom]: NotifyPeerJoinInRoom"),
                        false);
            NotifyPeerJoinInRoom(opened.key, idPeer);
        }
    } catch (...) {
        GF_WriteLog(QStringLiteral("[TChatForm.CreateNewChatRoom]: EX ") +
                        frame::currentExceptionText(),
                    false);
    }
}

void TChatRooms::addRoomPage(int key, const QString &idPeer, TRoomType type)
{
    // Host rooms are labelled with the peer's formatted id and named after the peer. The control
    // room takes a translated label and the local peer's id for its object name.
    const bool host = type == TRoomType::RT_Host;
    QWidget *page =
        _pages->addPage(host ? SF_FormatCode(idPeer) : LF_TradStr(QStringLiteral("Controls")));
    page->setObjectName(QStringLiteral("P") + (host ? idPeer : GV_LocalPeerID));
    // tagAt reads this key back, and every tab lookup depends on it being set before the page is
    // used.
    page->setProperty("roomKey", key);
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, Qt::white);
    page->setPalette(pal);
    auto *box = new QVBoxLayout(page);
    box->setContentsMargins(10, 10, 10, 0);
    // The log is a direct child of the page, which is where chatLogAt looks for it.
    box->addWidget(new TChatLog(key, page));
    // One tab: no strip at all; from the second on the orange strip shows. Closing tabs later
    // leaves the strip as it is.
    _pages->tabBar()->setVisible(_pages->count() > 1);
}

int TChatRooms::GetPageIDFromPeer(const QString &idPeer) const
{
    try {
        int result = -1;
        // keysHolding yields ascending keys, so the last room that has a tab wins. A key whose tab
        // is missing is skipped instead of ending the search.
        for (const int key : _rooms.keysHolding(idPeer)) {
            const int index = GetPageIndexFromTag(key);
            if (index >= 0)
                result = index;
        }
        return result;
    } catch (...) {
        GF_WriteLog(QStringLiteral("[TChatForm.GetPageIDFromPeer] : EX ") +
                        frame::currentExceptionText(),
                    true);
        return -1;
    }
}

int TChatRooms::tagAt(int index) const
{
    const QWidget *page = _pages->widget(index);
    if (!page)
        return -1;
    bool ok = false;
    // A page without a readable roomKey counts as -1.
    const int tag = page->property("roomKey").toInt(&ok);
    return ok ? tag : -1;
}

int TChatRooms::GetPageIndexFromTag(int tag) const
{
    // A room has one tab, so the first match is the only one. New rooms' tabs come last: from
    // the end, opening many rooms does not search all earlier tabs for each.
    for (int i = _pages->count() - 1; i >= 0; --i) {
        if (_pages->widget(i) && tagAt(i) == tag)
            return i;
    }
    return -1;
}

void TChatRooms::DeletePageWithTag(int tag)
{
    // Only the first match from the end is closed; with one tab per room, that is the room's tab.
    for (int i = _pages->count() - 1; i >= 0; --i) {
        if (!_pages->widget(i) || tagAt(i) != tag)
            continue;
        GF_WriteLog(QStringLiteral("[TChatForm.DeletePageWithTag] delete tab ") +
                        QString::number(i),
                    false);
        _pages->closeTab(i); // its chat log goes with the page
        return;
    }
}

void TChatRooms::RemovePeerFromChatRoom(const QString &idPeer)
{
    try {
        // The peer leaves the lowest-keyed room holding it. The page is dropped only when that
        // room emptied; otherwise the remaining participants see a leave notice.
        const TRoomLeft left = _rooms.removePeer(idPeer);
        if (left.key >= 0) {
            if (left.roomGone)
                DeletePageWithTag(left.key);
            else
                NotifyPeerLeftRoom(left.key, idPeer);
        }
    } catch (...) {
        GF_WriteLog(QStringLiteral("[TChatForm.RemovePeerFromChatRoom] EX ") +
                        frame::currentExceptionText(),
                    true);
    }
    // This is checked even after an exception, so the window still hides once the last tab is
    // gone.
    if (_pages->count() == 0)
        Q_EMIT lastTabClosed();
}

TChatLog *TChatRooms::chatLogAt(int index) const
{
    QWidget *page = _pages->widget(index);
    if (!page)
        return nullptr;
    const QList<TChatLog *> logs = page->findChildren<TChatLog *>(Qt::FindDirectChildrenOnly);
    // If several logs sit directly on the page, the last one found is used.
    return logs.isEmpty() ? nullptr : logs.constLast();
}

bool TChatRooms::PutMessageIntoChatRoom(int index, const TChatMessage &msg, TChatMsgType kind,
                                        const QString &shownText)
{
    TChatLog *log = chatLogAt(index);
    if (!log) {
        GF_WriteLog(QStringLiteral("[TFmain.PutMessageIntoChatRoom] cannot fiund chatLog "), true);
        return false;
    }
    // One _last serves every room as the window's last-message state, and the clock is read once
    // per message.
    RenderChatMessage(*log, msg, kind, _last, {GV_LocalPeerID, _env.clock(), _env.locale},
                      shownText);
    // Only incoming messages flash the window; the user's own messages and join or leave notices
    // do not.
    if (kind == TChatMsgType::RTC_MSG_FRIEND)
        Q_EMIT peerMessageShown();
    return true;
}

void TChatRooms::NotifyPeerJoinInRoom(int key, const QString &idPeer)
{
    // The notice goes to the room it was raised for, like the leave notice; the peer may also
    // sit in another room.
    const int index = GetPageIndexFromTag(key);
    // A room without a tab gets no notice and, unlike a leave, no log line.
    if (index < 0)
        return;
    PutNotice(index, QStringLiteral("@1 has joined in chat"), idPeer, TChatMsgType::RTC_MSG_LOGIN,
              QStringLiteral("[TChatForm.NotifyPeerJoinInRoom] EX: "));
}

void TChatRooms::NotifyPeerLeftRoom(int key, const QString &idPeer)
{
    const int index = GetPageIndexFromTag(key);
    if (index < 0) {
        GF_WriteLog(QStringLiteral("[TChatForm.NotifyPeerLeftRoom] ") + idPeer +
                        QStringLiteral(" has left chat  ") + QString::number(key) +
                        QStringLiteral(" page ") + QString::number(index) + u' ',
                    false);
        return;
    }
    PutNotice(index, QStringLiteral("@1 has left chat"), idPeer, TChatMsgType::RTC_MSG_LOGOUT,
              QStringLiteral("[TChatForm.NotifyPeerLeftRoom] EX: "));
}

void TChatRooms::PutNotice(int index, const QString &text, const QString &idPeer, TChatMsgType kind,
                           const QString &failureTag)
{
    try {
        TChatMessage notice;
        notice.Time = _env.clock();
        // The same parameters feed both forms: notice.Text gets the plain translation, while the
        // shown text carries the marks around the peer id.
        const QStringList params{SF_FormatCode(idPeer)};
        notice.Text = LF_TradStrParams(text, params);
        PutMessageIntoChatRoom(index, notice, kind, LF_TradStrParamsShown(text, params));
    } catch (...) {
        GF_WriteLog(failureTag + frame::currentExceptionText(), true);
    }
}

} // namespace talkpane
