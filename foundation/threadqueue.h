#pragma once
// TThreadQueue: an unbounded first-in first-out queue that any number of threads push to and
// wait on. Finalize ends it for good: every thread waiting in Pop, PopAll or Gather wakes,
// Pop and PopAll give false from then on, and Push raises EThreadStackFinalized. Entries still
// queued at that moment are dropped. The queue owns its entries; thread-safe throughout.
//
// A consumer that handles entries in batches takes them with PopAll and then lets the next ones
// gather with Gather: pushes during that time wake nobody, so a busy producer pays for no
// system call; an entry someone waits on goes in with PushUrgent, which ends the gathering.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <utility>

// Raised by Push after Finalize; its message is "Stack is finalized".
class EThreadStackFinalized : public std::runtime_error
{
public:
    EThreadStackFinalized();
};

template <typename T> class TThreadQueue
{
public:
    TThreadQueue() = default;
    TThreadQueue(const TThreadQueue &) = delete;
    TThreadQueue &operator=(const TThreadQueue &) = delete;

    void Push(T data) { Add(std::move(data), false); }
    // Push that also ends a Gather at once.
    void PushUrgent(T data) { Add(std::move(data), true); }

    // Blocks until an entry arrives or the queue is finalized. Returns false (data reset to an
    // empty value) once finalized, even when entries are still queued: those are dropped.
    bool Pop(T &data)
    {
        std::unique_lock lock(FLock);
        WaitForEntries(lock);
        if (FFinalized) {
            data = T{};
            return false;
        }
        data = std::move(FItems.front());
        FItems.pop_front();
        if (FItems.empty())
            FUrgent = false;
        return true;
    }

    // Pop for every queued entry at once: batch gets them all, oldest first (whatever it held
    // before is dropped). Returns false with an empty batch once finalized.
    bool PopAll(std::deque<T> &batch)
    {
        std::deque<T> taken;
        {
            std::unique_lock lock(FLock);
            WaitForEntries(lock);
            if (!FFinalized) {
                taken.swap(FItems);
                FUrgent = false;
            }
        }
        // The entries batch held are released here, outside the lock.
        batch.swap(taken);
        return !batch.empty();
    }

    // Waits up to time so that entries gather for the next PopAll; returns at once when an
    // urgent entry is queued or the queue is finalized.
    void Gather(std::chrono::milliseconds time)
    {
        std::unique_lock lock(FLock);
        ++FGatherers;
        FUrgentOrEnd.wait_for(lock, time, [this] { return FUrgent || FFinalized; });
        --FGatherers;
    }

    void Finalize()
    {
        {
            std::lock_guard lock(FLock);
            FFinalized = true;
        }
        FNotEmpty.notify_all();
        FUrgentOrEnd.notify_all();
    }

    bool Finalized() const
    {
        std::lock_guard lock(FLock);
        return FFinalized;
    }

private:
    void Add(T data, bool urgent)
    {
        bool wakeWaiter;
        bool wakeGatherer = false;
        {
            std::lock_guard lock(FLock);
            if (FFinalized)
                throw EThreadStackFinalized();
            FItems.push_back(std::move(data));
            wakeWaiter = FWaiters > 0;
            if (urgent) {
                FUrgent = true;
                wakeGatherer = FGatherers > 0;
            }
        }
        // Waking costs a system call; a consumer that is busy or gathering finds the entry
        // without it.
        if (wakeWaiter)
            FNotEmpty.notify_one();
        if (wakeGatherer)
            FUrgentOrEnd.notify_all();
    }

    void WaitForEntries(std::unique_lock<std::mutex> &lock)
    {
        while (FItems.empty() && !FFinalized) {
            ++FWaiters;
            FNotEmpty.wait(lock);
            --FWaiters;
        }
    }

    mutable std::mutex FLock;
    std::condition_variable FNotEmpty;
    std::condition_variable FUrgentOrEnd;
    std::deque<T> FItems;
    int FWaiters = 0;
    int FGatherers = 0;
    bool FUrgent = false; // an urgent entry is queued
    bool FFinalized = false;
};
