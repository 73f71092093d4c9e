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
    for (TInviteInQueue &entry : m_entries) {
        if (entry.Id() == id) {
            entry.setToRemove(true);
            return;
        }
    }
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
    if (index >= 0 && index < int(m_entries.size()))
        m_entries.erase(m_entries.begin() + index);
}

int TInviteQueue::FindInviteIndex(const QString &id) const
{
    std::lock_guard guard(m_lock);
    for (int i = int(m_entries.size()) - 1; i >= 0; --i) {
        if (m_entries[std::size_t(i)].Id() == id)
            return i;
    }
    return -1;
}

void TInviteQueue::AddInvite(TInviteInQueue entry)
{
    {
        std::lock_guard guard(m_lock);
        m_entries.push_back(std::move(entry));
    }
    // A refresh thread that sleeps for want of work looks again.
    frame::frameWake().notify();
}

bool TInviteQueue::AddOrRefresh(const TInviteInQueue &entry)
{
    std::lock_guard guard(m_lock);
    const int index = FindInviteIndex(entry.Id());
    if (index >= 0) {
        TInviteInQueue &known = m_entries[std::size_t(index)];
        known.setTimeLeft(entry.timeLeft());
        known.setHoursLeft(entry.hoursLeft());
        return false;
    }
    AddInvite(entry);
    return true;
}

void TInviteQueue::clear()
{
    std::lock_guard guard(m_lock);
    m_entries.clear();
}

void TInviteQueue::RunPass(const TProgressEvent &report)
{
    std::vector<TInviteInQueue> snapshot;
    {
        std::lock_guard guard(m_lock);
        for (TInviteInQueue &entry : m_entries) {
            if (entry.ToRemove())
                entry.setDeleted(true);
        }
        snapshot = m_entries;
    }
    if (report) {
        for (const TInviteInQueue &entry : snapshot)
            report(entry, entry.ToRemove() ? TProgressEventAction::DeleteItem
                                           : TProgressEventAction::UpdateItem);
    }
    std::lock_guard guard(m_lock);
    // From the back, so the indexes still to visit stay valid.
    for (int i = int(m_entries.size()) - 1; i >= 0; --i) {
        if (m_entries[std::size_t(i)].Deleted())
            DeleteInviteAt(i);
    }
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
