#pragma once
// The rooms of the chat window and their tabs: opening a room for a peer, taking a peer out, the
// lookups between peers, room keys and tabs, and writing messages and join/leave notices into a
// room's chat log. Main thread only: it creates and frees widgets.

#include "platform/desktop/guisession.h"
#include "talkpane/chatheaders.h"
#include "talkpane/roomtable.h"

#include <QObject>

#include <functional>

namespace talkpane {

class TChatLog;
class TChatPages;

// What the rooms take from their surroundings; tests give a fixed clock and locale.
struct TChatEnvironment
{
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    QLocale locale = QLocale::system();
    // Whether join notices are written (a graphical session is present).
    std::function<bool()> guiActive = [] { return GF_IsGuiActive(); };
};

class TChatRooms : public QObject
{
    Q_OBJECT
public:
    TChatRooms(TChatPages *pages, TChatEnvironment env, QObject *parent = nullptr);

    void CreateNewChatRoom(const QString &idPeer, bool isHostRoom);
    void RemovePeerFromChatRoom(const QString &idPeer);

    TRoomEntry GetRoomFromKey(int key) const { return _rooms.GetRoomFromKey(key); }
    TRoomEntry GetRoomFromPeer(const QString &idPeer) const
    {
        return _rooms.GetRoomFromPeer(idPeer);
    }
    // The tab of the last room (ascending keys) that holds the peer, or -1.
    int GetPageIDFromPeer(const QString &idPeer) const;
    int GetPageIndexFromTag(int tag) const;
    void DeletePageWithTag(int tag);

    // The room key of a tab, or -1; the chat log of a tab, or null.
    int tagAt(int index) const;
    TChatLog *chatLogAt(int index) const;

    // Renders into the tab's log; false (with its log line) when the tab has none. shownText as
    // for RenderChatMessage.
    bool PutMessageIntoChatRoom(int index, const TChatMessage &msg, TChatMsgType kind,
                                const QString &shownText = {});
    void NotifyPeerJoinInRoom(int key, const QString &idPeer);
    void NotifyPeerLeftRoom(int key, const QString &idPeer);

    const TLastMessageState &lastMessage() const { return _last; }
    QDateTime now() const { return _env.clock(); }

Q_SIGNALS:
    // An incoming message was shown: the window flashes.
    void peerMessageShown();
    // No tab is left: the window hides.
    void lastTabClosed();

private:
    void addRoomPage(int key, const QString &idPeer, TRoomType type);
    // A join or leave notice: text translated with the peer's grouped id for "@1".
    void PutNotice(int index, const QString &text, const QString &idPeer, TChatMsgType kind,
                   const QString &failureTag);

    TChatPages *_pages;
    TChatEnvironment _env;
    TRoomTable _rooms;
    TLastMessageState _last;
};

} // namespace talkpane
