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
    for (const auto &[key, room] : _rooms) {
        if (room->HasThisPartecipant(idPeer))
            return {key, room.get()};
    }
    return {};
}

QList<int> TRoomTable::keysHolding(const QString &idPeer) const
{
    QList<int> keys;
    for (const auto &[key, room] : _rooms) {
        if (room->HasThisPartecipant(idPeer))
            keys.append(key);
    }
    return keys;
}

TRoomOpened TRoomTable::openRoom(const QString &idPeer, bool isHostRoom)
{
    if (isHostRoom) {
        const TRoomEntry found = GetRoomFromPeer(idPeer);
        if (found.room)
            return {found.key, false, false};
        ++_counters;
        auto room = std::make_unique<TRoomChat>(TRoomType::RT_Host);
        room->InsertParticipant(idPeer);
        _rooms.emplace(_counters, std::move(room));
        return {_counters, true, true};
    }
    auto &control = _rooms[ControlRoomKey];
    const bool newRoom = !control;
    if (newRoom)
        control = std::make_unique<TRoomChat>(TRoomType::RT_Control);
    const bool inserted = control->InsertParticipant(idPeer);
    return {ControlRoomKey, newRoom, inserted};
}

TRoomLeft TRoomTable::removePeer(const QString &idPeer)
{
    const TRoomEntry found = GetRoomFromPeer(idPeer);
    if (!found.room)
        return {};
    found.room->RemoveParticipiant(idPeer);
    if (!found.room->Participants().isEmpty())
        return {found.key, false};
    _rooms.erase(found.key);
    return {found.key, true};
}

} // namespace talkpane
