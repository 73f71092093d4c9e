#pragma once
// The transfer queue: the latest state of every transfer the master reported, in order of
// arrival. The master-command handlers write it, the window marks removed rows in it and the
// refresh tick reads it and drops it once everything has finished. Every method takes the
// queue's lock itself; no lock is held while the caller runs other code. An item appended to
// an empty queue wakes the refresh thread (frame/framewake.h).

#include <QHash>
#include <QString>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace transfermon {

// One queued transfer; a value, so a report can carry a consistent copy of it.
class TFileInQueue
{
public:
    TFileInQueue() = default;
    TFileInQueue(QString id, QString filename, QString destination, std::int32_t progress,
                 QString control, QString status, QString transferOperation, std::int64_t fsize,
                 bool isOnclipboard, bool dragDropFile);

    const QString &Id() const { return _id; }
    const QString &Filename() const { return _filename; }
    const QString &destination() const { return _destination; }
    std::int32_t Progress() const { return _progress; }
    const QString &Status() const { return _status; }
    const QString &Control() const { return _control; }
    const QString &TransferOperation() const { return _TransferOperation; }
    std::int64_t Size() const { return _size; }
    bool OnClipboard() const { return _onclipboard; }
    bool DragDropFile() const { return _DragDropFile; }
    bool ToDelete() const { return _todelete; }
    bool StartedNow() const { return _StartedNow; }

    void setProgress(std::int32_t value) { _progress = value; }
    void setStatus(const QString &value) { _status = value; }
    void setSize(std::int64_t value) { _size = value; }
    void setToDelete(bool value) { _todelete = value; }
    void setStartedNow(bool value) { _StartedNow = value; }

    // Ended (completed, cancelled, failed, in use) or its row was removed.
    bool isFinished() const;

private:
    QString _id;
    QString _filename;
    QString _destination;
    std::int32_t _progress = 0;
    QString _status;
    QString _control;
    QString _TransferOperation;
    std::int64_t _size = 0;
    bool _onclipboard = false;
    bool _DragDropFile = false;
    bool _todelete = false;
    bool _StartedNow = true;
};

// True for the status words that end a transfer.
bool IsFinishedStatus(const QString &status);

class TFileQueue
{
public:
    explicit TFileQueue(std::mutex &lock)
        : m_lock(lock)
    {}
    TFileQueue(const TFileQueue &) = delete;
    TFileQueue &operator=(const TFileQueue &) = delete;

    std::size_t size() const;
    std::optional<TFileInQueue> at(std::size_t index) const;
    std::optional<TFileInQueue> find(const QString &id) const;
    std::vector<TFileInQueue> snapshot() const;

    // A transfer report: an item of that id takes the new status, progress and size (the rest
    // keeps its first values); otherwise the item is appended. Returns true when appended.
    bool report(const TFileInQueue &item);
    // The same report for an item already queued, without making a whole item: false, with
    // nothing changed, when no item has that id.
    bool reportKnown(const QString &id, const QString &status, std::int32_t progress,
                     std::int64_t size, bool startedNow);
    // A clipboard file announced again: an existing item waits again at 0 %, otherwise the
    // item is appended. Returns true when appended.
    bool requeue(const TFileInQueue &item);
    // Marks the first item of that id as removed from the list; false when there is none.
    bool markToDelete(const QString &id);
    // Drops every item when the queue holds items and all of them have finished.
    bool dropIfAllFinished();
    void clear();

private:
    TFileInQueue *findLocked(const QString &id);
    // Under the lock: update the item of that id, or append item; true when appended.
    bool updateOrAppend(const TFileInQueue &item,
                        const std::function<void(TFileInQueue &known)> &update);

    std::mutex &m_lock;
    std::vector<TFileInQueue> m_items;
    QHash<QString, std::size_t> m_index; // id -> position; ids are unique in the queue
};

// The process-wide queue and its lock.
extern std::mutex GV_FileInQueueLock;
extern TFileQueue GV_FileInQueue;

} // namespace transfermon
