#pragma once
// The invitation queue: every invitation the master listed, in order of arrival, until the user
// removes it. The master's INVITELIST handler adds or refreshes entries, Delete and "Clear list"
// mark them, and the refresh pass reports every entry to the window and then drops the marked
// ones. Ids are found through an index, so a list of any length costs each invitation about the
// same. Every method takes the queue's lock itself (a re-entrant one); no lock is held while a
// report runs; appending wakes the refresh thread (frame/framewake.h), once per call or, for a
// whole list, once per TInviteListUpdate. Any thread.

#include "foundation/datetime.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace invitedesk {

// One queued invitation; a value, so a report carries a consistent copy.
class TInviteInQueue
{
public:
    TInviteInQueue() = default;
    TInviteInQueue(QString id, QString code, QString note, QString remoteIdFrom,
                   QString arrivalDate, TDateTime dtScad, std::int32_t hoursLeft);

    const QString &Id() const { return _id; }
    // Exactly as received; sent back unchanged on Connect.
    const QString &code() const { return _code; }
    const QString &note() const { return _note; }
    const QString &remoteIdFrom() const { return _remoteIdFrom; }
    const QString &arrivalDate() const { return _arrivalDate; }
    const QString &timeLeft() const { return _timeleft; }
    std::int32_t hoursLeft() const { return _hoursLeft; }
    TDateTime dtScad() const { return _dtScad; }
    bool ToRemove() const { return _ToRemove; }
    bool Deleted() const { return _deleted; }

    void setTimeLeft(const QString &value) { _timeleft = value; }
    void setHoursLeft(std::int32_t value) { _hoursLeft = value; }
    void setToRemove(bool value) { _ToRemove = value; }
    void setDeleted(bool value) { _deleted = value; }

private:
    QString _id;
    QString _code;
    QString _note;
    QString _remoteIdFrom;
    QString _arrivalDate;
    QString _timeleft;
    std::int32_t _hoursLeft = 0;
    TDateTime _dtScad;
    bool _ToRemove = false;
    bool _deleted = false;
};

enum class TProgressEventAction
{
    UpdateItem = 0,
    DeleteItem = 1
};

// Receives one entry of a pass: create or refresh its frame, or remove it.
using TProgressEvent =
    std::function<void(const TInviteInQueue &entry, TProgressEventAction action)>;

class TInviteQueue
{
public:
    TInviteQueue() = default;
    TInviteQueue(const TInviteQueue &) = delete;
    TInviteQueue &operator=(const TInviteQueue &) = delete;

    int count() const;
    bool isEmpty() const { return count() == 0; }
    // A copy of every entry, in order.
    std::vector<TInviteInQueue> entries() const;

    // Sets ToRemove on the first entry of that id; nothing when there is none.
    void MarkInviteToRemove(const QString &id);
    // ToRemove on every entry ("Clear list").
    void MarkAllToRemove();
    // Removes the entry at index when 0 <= index < count; any other index changes nothing.
    void DeleteInviteAt(int index);
    // The index of the last entry of that id; -1 when there is none.
    int FindInviteIndex(const QString &id) const;
    void AddInvite(TInviteInQueue entry);
    // As the INVITELIST handler records one invitation, in one step under the lock: an entry of
    // that id takes the new time left and hours (the rest keeps its first values); otherwise
    // the entry is appended. True when appended.
    bool AddOrRefresh(const TInviteInQueue &entry);
    void clear();

    // One pass of the refresh: marked entries become Deleted, every entry is reported (marked
    // ones with DeleteItem, once), then the Deleted ones leave the queue. Entries added or
    // marked while the reports run are seen by the next pass.
    void RunPass(const TProgressEvent &report);

private:
    friend class TInviteListUpdate;

    // Where the entries of an id sit: the first and the last (one entry, unless AddInvite was
    // given an id that is there already).
    struct TPlace
    {
        int first;
        int last;
    };

    // With the lock held.
    bool addOrRefreshLocked(TInviteInQueue entry);
    void appendLocked(TInviteInQueue entry);
    // The entry at index is (now) the last of its id.
    void indexLocked(int index);
    void reindexLocked();

    mutable std::recursive_mutex m_lock;
    std::vector<TInviteInQueue> m_entries;
    QHash<QString, TPlace> m_index; // by id
};

// Records the invitations of one INVITELIST: AddOrRefresh for each, each in one step under the
// queue's lock, as the queue's own AddOrRefresh; the refresh thread is woken once, when the
// update ends, when anything was appended. Main thread, one list at a time.
class TInviteListUpdate
{
public:
    explicit TInviteListUpdate(TInviteQueue &queue)
        : m_queue(queue)
    {}
    ~TInviteListUpdate();
    TInviteListUpdate(const TInviteListUpdate &) = delete;
    TInviteListUpdate &operator=(const TInviteListUpdate &) = delete;

    // True when appended.
    bool AddOrRefresh(TInviteInQueue entry);

private:
    TInviteQueue &m_queue;
    bool m_appended = false;
};

// The process-wide queue of the inbox.
extern TInviteQueue GV_InviteQueue;

void GF_MarkInviteToRemove(const QString &id);
void GF_DeleteInviteAt(int index);
int GF_FindInviteIndex(const QString &id);
void GF_AddInvite(TInviteInQueue entry);

} // namespace invitedesk
