#include "talkpane/chatrooms.h"

#include "foundation/langtable.h"
#include "foundation/strutils.h"
#include "foundation/writelog.h"
#include "frame/exceptiontext.h"
#include "talkpane/chatlog.h"
#include "talkpane/chatrender.h"
#include "talkpane/chatvars.h"

#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

namespace talkpane {

TChatRooms::TChatRooms(QTabWidget *pages, TChatEnvironment env, QObject *parent)
    : QObject(parent)
    , _pages(pages)
    , _env(std::move(env))
{}

void TChatRooms::CreateNewChatRoom(const QString &idPeer, bool isHostRoom)
{
    try {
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

int TChatRooms::addRoomPage(int key, const QString &idPeer, TRoomType type)
{
    auto *page = new QWidget;
    const bool host = type == TRoomType::RT_Host;
    page->setObjectName(QStringLiteral("P") + (host ? idPeer : GV_LocalPeerID));
    page->setProperty("roomKey", key);
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, Qt::white);
    page->setPalette(pal);
    auto *box = new QVBoxLayout(page);
    box->setContentsMargins(10, 10, 10, 0);
    box->addWidget(new TChatLog(key, page));
    // A tab caption reads '&' as the mark of a keyboard shortcut; a peer's id is shown as sent.
    const QString caption = host ? SF_FormatCode(idPeer).replace(u'&', QStringLiteral("&&"))
                                 : LF_TradStr(QStringLiteral("Controls"));
    const int index = _pages->addTab(page, caption);
    // One tab: no strip at all; from the second on the orange strip shows. Closing tabs later
    // leaves the strip as it is.
    QTabBar *bar = _pages->tabBar();
    if (_pages->count() == 1) {
        bar->hide();
    } else {
        bar->setStyleSheet(QStringLiteral(
            "QTabBar { background: #f4430c; }"
            "QTabBar::tab { height: 30px; padding: 0 10px; margin: 1px 1px 0 1px; color: #303030;"
            " background: white; font-family: Roboto; }"
            "QTabBar::tab:selected { color: #f4430c; font-weight: bold; }"
            "QTabBar::tab:first { margin-left: 2px; }"));
        bar->show();
    }
    return index;
}

int TChatRooms::GetPageIDFromPeer(const QString &idPeer) const
{
    try {
        int result = -1;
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
    const int tag = page->property("roomKey").toInt(&ok);
    return ok ? tag : -1;
}

int TChatRooms::GetPageIndexFromTag(int tag) const
{
    for (int i = 0; i < _pages->count(); ++i) {
        if (_pages->widget(i) && tagAt(i) == tag)
            return i;
    }
    return -1;
}

void TChatRooms::DeletePageWithTag(int tag)
{
    for (int i = _pages->count() - 1; i >= 0; --i) {
        if (!_pages->widget(i) || tagAt(i) != tag)
            continue;
        GF_WriteLog(QStringLiteral("[TChatForm.DeletePageWithTag] delete tab ") +
                        QString::number(i),
                    false);
        // The tab widget hands the page back; its chat log goes with it.
        const std::unique_ptr<QWidget> page(_pages->widget(i));
        _pages->removeTab(i);
        return;
    }
}

void TChatRooms::RemovePeerFromChatRoom(const QString &idPeer)
{
    try {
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
    if (_pages->count() == 0)
        Q_EMIT lastTabClosed();
}

TChatLog *TChatRooms::chatLogAt(int index) const
{
    QWidget *page = _pages->widget(index);
    if (!page)
        return nullptr;
    const QList<TChatLog *> logs = page->findChildren<TChatLog *>(Qt::FindDirectChildrenOnly);
    return logs.isEmpty() ? nullptr : logs.constLast();
}

bool TChatRooms::PutMessageIntoChatRoom(int index, const TChatMessage &msg, TChatMsgType kind)
{
    TChatLog *log = chatLogAt(index);
    if (!log) {
        GF_WriteLog(QStringLiteral("[TFmain.PutMessageIntoChatRoom] cannot fiund chatLog "), true);
        return false;
    }
    RenderChatMessage(*log, msg, kind, _last, {GV_LocalPeerID, _env.clock(), _env.locale});
    if (kind == TChatMsgType::RTC_MSG_FRIEND)
        Q_EMIT peerMessageShown();
    return true;
}

void TChatRooms::NotifyPeerJoinInRoom(int key, const QString &idPeer)
{
    // The notice goes to the room it was raised for, like the leave notice; the peer may also
    // sit in another room.
    const int index = GetPageIndexFromTag(key);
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
        notice.Text = LF_TradStrParams(text, {SF_FormatCode(idPeer)});
        PutMessageIntoChatRoom(index, notice, kind);
    } catch (...) {
        GF_WriteLog(failureTag + frame::currentExceptionText(), true);
    }
}

} // namespace talkpane
