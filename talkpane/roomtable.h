#pragma once
// The window's room table: rooms by key, the control room under key 0 and host rooms under
// 1, 2, 3 ... handed out once each. It decides who sits where; the pages follow its answers.
// Main thread only.

#include "talkpane/chatmodel.h"

#include <QHash>
#include <QList>

#include <map>
#include <memory>
#include <set>

namespace talkpane {

inline constexpr int ControlRoomKey = 0;

struct TRoomEntry
{
    int key = -1;
    const TRoomChat *room = nullptr; // owned by the table, which alone changes it
};

struct TRoomOpened
{
    int key = -1;
    bool newRoom = false;  // a tab must be made for it
    bool inserted = false; // the peer really joined (a join notice is due)
};

struct TRoomLeft
{
    int key = -1;          // -1: the peer sat in no room
    bool roomGone = false; // the room lost its last participant and was freed
};

class TRoomTable
{
public:
    TRoomEntry GetRoomFromKey(int key) const;
    // The first room, in ascending key order, that holds the peer.
    TRoomEntry GetRoomFromPeer(const QString &idPeer) const;
    // Every room that holds the peer, in ascending key order.
    QList<int> keysHolding(const QString &idPeer) const;

    // A host room for a peer found in no room, or the control room (which a peer may share with
    // a host room of its own).
    TRoomOpened openRoom(const QString &idPeer, bool isHostRoom);
    // Takes the peer out of the first room that holds it; an emptied room is freed.
    TRoomLeft removePeer(const QString &idPeer);

    int lastHostKey() const { return _counters; }
    bool isEmpty() const { return _rooms.empty(); }

private:
    void seat(const QString &idPeer, int key);
    void unseat(const QString &idPeer, int key);

    int _counters = 0;
    std::map<int, std::unique_ptr<TRoomChat>> _rooms;
    // Who sits where: each participant, folded as the rooms compare ids (letter case ignored),
    // with the keys of the rooms that hold it; so a lookup by peer searches no room.
    QHash<QString, std::set<int>> _seats;
};

} // namespace talkpane
