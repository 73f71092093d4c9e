/*
 * Keeps the rooms by key, each owning its TRoomChat, with an index from case-folded peer id to the
 * set of keys of the rooms seating that peer. openRoom and removePeer change both structures
 * together. seat and unseat keep the index in step, so a peer in no room has no entry. Host rooms
 * take fresh keys from _counters, while every control participant shares the one room at
 * ControlRoomKey.
 */
#include "talkpane/roomtable.h"

namespace talkpane {

TRoomEntry TRoomTable::GetRoomFromKey(int key) const
{
    const auto it = _rooms.find(key);
    if (it == _rooms.end())
        return {};
    return {it->first, it->second.get()};
}

TRoomEntry TRoomTable::GetRoomFromPeer(const QString &idPeer) const
{
    // Ids are case-folded, so ids that differ only in letter case are the same peer.
    const auto seats = _seats.constFind(idPeer.toCaseFolded());
    if (seats == _seats.cend())
        return {};
    // The lowest key holding the peer is chosen; an index entry is never empty, since unseat
    // removes it with its last key.
    return GetRoomFromKey(*seats->begin());
}

QList<int> TRoomTable::keysHolding(const QString &idPeer) const
{
    const std::set<int> keys = _seats.value(idPeer.toCaseFolded());
    return QList<int>(keys.begin(), keys.end());
}

void TRoomTable::seat(const QString &idPeer, int key)
{
    _seats[idPeer.toCaseFolded()].insert(key);
}

void TRoomTable::unseat(const QString &idPeer, int key)
{
    const auto seats = _seats.find(idPeer.toCaseFolded());
    if (seats == _seats.end())
        return;
    seats->erase(key);
    if (seats->empty())
        _seats.erase(seats);
}

TRoomOpened TRoomTable::openRoom(const QString &idPeer, bool isHostRoom)
{
    if (isHostRoom) {
        const TRoomEntry found = GetRoomFromPeer(idPeer);
        if (found.room)
            return {found.key, false, false};
        // Host keys only count up; the counter is not lowered when a room is erased.
        ++_counters;
        auto room = std::make_unique<TRoomChat>(TRoomType::RT_Host);
        room->InsertParticipant(idPeer);
        _rooms.emplace(_counters, std::move(room));
        seat(idPeer, _counters);
        return {_counters, true, true};
    }
    // operator[] creates an empty slot the first time, and newRoom reports it so the caller adds
    // the page.
    auto &control = _rooms[ControlRoomKey];
    const bool newRoom = !control;
    if (newRoom)
        control = std::make_unique<TRoomChat>(TRoomType::RT_Control);
    const bool inserted = control->InsertParticipant(idPeer);
    if (inserted)
        seat(idPeer, ControlRoomKey);
    return {ControlRoomKey, newRoom, inserted};
}

TRoomLeft TRoomTable::removePeer(const QString &idPeer)
{
    const TRoomEntry found = GetRoomFromPeer(idPeer);
    if (!found.room)
        return {};
    TRoomChat &room = *_rooms.at(found.key);
    // The peer leaves only the lowest-keyed room seating it; other rooms keep it.
    room.RemoveParticipiant(idPeer);
    unseat(idPeer, found.key);
    if (!room.Participants().isEmpty())
        return {found.key, false};
    // The room is erased only once it is empty.
    _rooms.erase(found.key);
    return {found.key, true};
}

} // namespace talkpane
