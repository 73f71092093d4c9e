/*
 * Stores transfers in a vector in order of arrival, plus a hash from id to vector position; both
 * are guarded by the mutex given at construction. Reports and requeues go through updateOrAppend,
 * which either edits the known item in place or appends a new one. Readers get copies, so they
 * hold no lock once a call returns. Positions in the hash stay valid because items are only
 * appended, and both containers are always cleared together.
 */
#include "transfermon/transferqueue.h"

#include "frame/framewake.h"

#include <array>
#include <utility>

namespace transfermon {

// Defined before the queue in this file, so the lock is built first and the queue's reference to
// it is valid from the start.
std::mutex GV_FileInQueueLock;
TFileQueue GV_FileInQueue{GV_FileInQueueLock};

TFileInQueue::TFileInQueue(QString id, QString filename, QString destination, std::int32_t progress,
                           QString control, QString status, QString transferOperation,
                           std::int64_t fsize, bool isOnclipboard, bool dragDropFile)
    : _id(std::move(id))
    , _filename(std::move(filename))
    , _destination(std::move(destination))
    , _progress(progress)
    , _status(std::move(status))
    , _control(std::move(control))
    , _TransferOperation(std::move(transferOperation))
    , _size(fsize)
    , _onclipboard(isOnclipboard)
    , _DragDropFile(dragDropFile)
{}

bool IsFinishedStatus(const QString &status)
{
    // Built once, on the first call. WAITING and the running words are not in the list, so they
    // leave a transfer open.
    static const std::array<QString, 4> finished{
        QStringLiteral("COMPLETED"), QStringLiteral("CANCELLED"), QStringLiteral("FILEERROR"),
        QStringLiteral("FILEINUSE")};
    for (const QString &word : finished) {
        if (status == word) {
            return true;
        }
    }
    return false;
}

bool TFileInQueue::isFinished() const
{
    // A removed row counts as finished whatever its status, so a queue whose only running item had
    // its row removed can still be dropped.
    return _todelete || IsFinishedStatus(_status);
}

std::size_t TFileQueue::size() const
{
    std::lock_guard guard(m_lock);
    return m_items.size();
}

std::optional<TFileInQueue> TFileQueue::at(std::size_t index) const
{
    std::lock_guard guard(m_lock);
    if (index >= m_items.size()) {
        return std::nullopt;
    }
    // Returns a copy taken under the lock, so the caller reads a consistent item while other
    // threads keep reporting.
    return m_items[index];
}

std::optional<TFileInQueue> TFileQueue::find(const QString &id) const
{
    std::lock_guard guard(m_lock);
    const auto it = m_index.constFind(id);
    if (it == m_index.cend()) {
        return std::nullopt;
    }
    return m_items[*it];
}

std::vector<TFileInQueue> TFileQueue::snapshot() const
{
    std::lock_guard guard(m_lock);
    return m_items;
}

// The caller must hold m_lock. The pointer is valid only until the vector next grows or is
// cleared.
TFileInQueue *TFileQueue::findLocked(const QString &id)
{
    const auto it = m_index.constFind(id);
    return it == m_index.cend() ? nullptr : &m_items[*it];
}

bool TFileQueue::updateOrAppend(const TFileInQueue &item,
                                const std::function<void(TFileInQueue &known)> &update)
{
    bool wasEmpty = false;
    {
        std::lock_guard guard(m_lock);
        if (TFileInQueue *known = findLocked(item.Id())) {
            // update runs under the non-recursive lock, so it must not call back into the queue,
            // or it would deadlock.
            update(*known);
            return false;
        }
        // Read before push_back, so only the step from empty to one item wakes the thread;
        // appending to a queue of 2 wakes nothing.
        wasEmpty = m_items.empty();
        m_index.insert(item.Id(), m_items.size());
        m_items.push_back(item);
    }
    // The refresh thread sleeps while the queue is empty; woken outside the lock, which its
    // check of the queue takes.
    if (wasEmpty) {
        frame::frameWake().notify();
    }
    return true;
}

namespace {

void TakeReport(TFileInQueue &known, const QString &status, std::int32_t progress,
                std::int64_t size, bool startedNow)
{
    // ToDelete is not touched, so an item whose row was removed stays marked through later
    // reports.
    known.setStartedNow(startedNow);
    known.setSize(size);
    known.setStatus(status);
    known.setProgress(progress);
}

} // namespace

bool TFileQueue::report(const TFileInQueue &item)
{
    return updateOrAppend(item, [&item](TFileInQueue &known) {
        TakeReport(known, item.Status(), item.Progress(), item.Size(), item.StartedNow());
    });
}

bool TFileQueue::reportKnown(const QString &id, const QString &status, std::int32_t progress,
                             std::int64_t size, bool startedNow)
{
    std::lock_guard guard(m_lock);
    TFileInQueue *known = findLocked(id);
    if (!known) {
        return false;
    }
    TakeReport(*known, status, progress, size, startedNow);
    return true;
}

bool TFileQueue::requeue(const TFileInQueue &item)
{
    // Unlike report, a known item keeps its size, StartedNow and ToDelete; only the progress and
    // the status are reset.
    return updateOrAppend(item, [](TFileInQueue &known) {
        known.setProgress(0);
        known.setStatus(QStringLiteral("WAITING"));
    });
}

bool TFileQueue::markToDelete(const QString &id)
{
    std::lock_guard guard(m_lock);
    TFileInQueue *known = findLocked(id);
    if (!known) {
        return false;
    }
    known->setToDelete(true);
    return true;
}

bool TFileQueue::dropIfAllFinished()
{
    std::lock_guard guard(m_lock);
    if (m_items.empty()) {
        // An empty queue returns false, so an idle tick is never counted as a drop.
        return false;
    }
    for (const TFileInQueue &item : m_items) {
        if (!item.isFinished()) {
            return false;
        }
    }
    m_items.clear();
    m_index.clear();
    return true;
}

void TFileQueue::clear()
{
    std::lock_guard guard(m_lock);
    m_items.clear();
    m_index.clear();
}

} // namespace transfermon
