/*
 * Implements the invitation queue as a vector of entries in arrival order plus a hash from id to
 * the first and last position of that id, both guarded by one recursive mutex. Appending extends
 * the index in place, while any erase rebuilds it from the vector, because every position behind
 * the erased entry shifts. A refresh pass copies the entries under the lock, reports the copy
 * without it, then takes the lock again to erase what was marked before the copy. The GF_
 * functions forward to the single global queue.
 */
#include "invitedesk/invitequeue.h"

#include "frame/framewake.h"

#include <utility>

namespace invitedesk {

TInviteQueue GV_InviteQueue;

TInviteInQueue::TInviteInQueue(QString id, QString code, QString note, QString remoteIdFrom,
                               QString arrivalDate, TDateTime dtScad, std::int32_t hoursLeft)
    : _id(std::move(id))
    , _code(std::move(code))
    , _note(std::move(note))
    , _remoteIdFrom(std::move(remoteIdFrom))
    , _arrivalDate(std::move(arrivalDate))
    , _hoursLeft(hoursLeft)
    , _dtScad(dtScad)
{}

int TInviteQueue::count() const
{
    std::lock_guard guard(m_lock);
    return int(m_entries.size());
}

std::vector<TInviteInQueue> TInviteQueue::entries() const
{
    std::lock_guard guard(m_lock);
    return m_entries;
}

void TInviteQueue::MarkInviteToRemove(const QString &id)
{
    std::lock_guard guard(m_lock);
    // Average constant-time lookup. It marks the entry at first, so when an id appears twice only
    // the earlier entry is marked.
    const auto place = m_index.constFind(id);
    if (place != m_index.cend())
        m_entries[std::size_t(place->first)].setToRemove(true);
}

void TInviteQueue::MarkAllToRemove()
{
    std::lock_guard guard(m_lock);
    for (TInviteInQueue &entry : m_entries)
        entry.setToRemove(true);
}

void TInviteQueue::DeleteInviteAt(int index)
{
    std::lock_guard guard(m_lock);
    // Out-of-range indexes, negative ones included, return before the vector or index is touched.
    if (index < 0 || index >= int(m_entries.size()))
        return;
    m_entries.erase(m_entries.begin() + index);
    // The entries behind it moved up: the erase has cost as much already.
    reindexLocked();
}

int TInviteQueue::FindInviteIndex(const QString &id) const
{
    std::lock_guard guard(m_lock);
    const auto place = m_index.constFind(id);
    // last rather than first: with an id at positions 2 and 5, this returns 5.
    return place != m_index.cend() ? place->last : -1;
}

void TInviteQueue::AddInvite(TInviteInQueue entry)
{
    {
        // The lock is released at the closing brace, before the wake, so the woken thread does not
        // block on it.
        std::lock_guard guard(m_lock);
        appendLocked(std::move(entry));
    }
    // A refresh thread that sleeps for want of work looks again.
    frame::frameWake().notify();
}

bool TInviteQueue::AddOrRefresh(const TInviteInQueue &entry)
{
    // The temporary update object is destroyed at the end of this statement; its destructor wakes
    // the refresh thread only if the entry was appended.
    return TInviteListUpdate(*this).AddOrRefresh(entry);
}

bool TInviteQueue::addOrRefreshLocked(TInviteInQueue entry)
{
    // FindInviteIndex locks again while the caller already holds the lock; the recursive mutex
    // lets the same thread re-enter. With duplicates, only the last entry of the id is refreshed.
    const int index = FindInviteIndex(entry.Id());
    if (index >= 0) {
        TInviteInQueue &known = m_entries[std::size_t(index)];
        known.setTimeLeft(entry.timeLeft());
        known.setHoursLeft(entry.hoursLeft());
        return false;
    }
    appendLocked(std::move(entry));
    return true;
}

void TInviteQueue::appendLocked(TInviteInQueue entry)
{
    m_entries.push_back(std::move(entry));
    // The new element's position is size minus one.
    indexLocked(int(m_entries.size()) - 1);
}

void TInviteQueue::indexLocked(int index)
{
    const QString &id = m_entries[std::size_t(index)].Id();
    const auto place = m_index.find(id);
    // first stays at the earliest position. For example, the same id appended at 0 and again at 3
    // gives {0, 3}.
    if (place == m_index.end())
        m_index.insert(id, {index, index});
    else
        place->last = index;
}

void TInviteQueue::reindexLocked()
{
    // One walk over all entries, rebuilding first and last for every id.
    m_index.clear();
    for (int i = 0; i < int(m_entries.size()); ++i)
        indexLocked(i);
}

void TInviteQueue::clear()
{
    std::lock_guard guard(m_lock);
    m_entries.clear();
    m_index.clear();
}

void TInviteQueue::RunPass(const TProgressEvent &report)
{
    std::vector<TInviteInQueue> snapshot;
    {
        std::lock_guard guard(m_lock);
        // Only entries marked before this copy become Deleted. One marked during the reports is
        // copied unmarked and reported as UpdateItem, then deleted on the next pass.
        for (TInviteInQueue &entry : m_entries) {
            if (entry.ToRemove())
                entry.setDeleted(true);
        }
        snapshot = m_entries;
    }
    // With an empty report the pass still turns marks into deletions and erases them.
    if (report) {
        for (const TInviteInQueue &entry : snapshot)
            report(entry, entry.ToRemove() ? TProgressEventAction::DeleteItem
                                           : TProgressEventAction::UpdateItem);
    }
    // Entries appended while the reports ran are not Deleted, so the erase keeps them.
    std::lock_guard guard(m_lock);
    // All the removed entries at once: "Clear list" of a long list costs one walk.
    if (std::erase_if(m_entries, [](const TInviteInQueue &entry) { return entry.Deleted(); }) > 0)
        reindexLocked();
}

TInviteListUpdate::~TInviteListUpdate()
{
    // A refresh thread that sleeps for want of work looks again.
    if (m_appended)
        frame::frameWake().notify();
}

bool TInviteListUpdate::AddOrRefresh(TInviteInQueue entry)
{
    std::lock_guard guard(m_queue.m_lock);
    const bool appended = m_queue.addOrRefreshLocked(std::move(entry));
    // Sticky: one append anywhere in the list is enough for the destructor's wake.
    m_appended = m_appended || appended;
    return appended;
}

void GF_MarkInviteToRemove(const QString &id)
{
    GV_InviteQueue.MarkInviteToRemove(id);
}

void GF_DeleteInviteAt(int index)
{
    GV_InviteQueue.DeleteInviteAt(index);
}

int GF_FindInviteIndex(const QString &id)
{
    return GV_InviteQueue.FindInviteIndex(id);
}

void GF_AddInvite(TInviteInQueue entry)
{
    GV_InviteQueue.AddInvite(std::move(entry));
}

} // namespace invitedesk
