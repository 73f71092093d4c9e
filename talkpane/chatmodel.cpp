/*
 * Implements a room's participant list with case-insensitive id matching. Insertion refuses an id
 * already present in any letter case, and removal drops the single matching entry.
 */
#include "talkpane/chatmodel.h"

namespace talkpane {

QDateTime ZeroChatTime()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

bool TRoomChat::HasThisPartecipant(const QString &id) const
{
    return _participants.contains(id, Qt::CaseInsensitive);
}

bool TRoomChat::InsertParticipant(const QString &id)
{
    if (HasThisPartecipant(id))
        return false;
    _participants.append(id);
    return true;
}

bool TRoomChat::RemoveParticipiant(const QString &id)
{
    for (qsizetype i = 0; i < _participants.size(); ++i) {
        if (_participants.at(i).compare(id, Qt::CaseInsensitive) == 0) {
            _participants.removeAt(i);
            return true;
        }
    }
    return false;
}

} // namespace talkpane
