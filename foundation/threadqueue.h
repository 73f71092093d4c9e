#pragma once
// TThreadQueue: an unbounded first-in first-out queue that any number of threads push to and
// wait on. Finalize ends it for good: every thread waiting in Pop wakes and gets false, later
// Pops return false at once, and Push raises EThreadStackFinalized. Entries still queued at
// that moment are dropped. The queue owns its entries; thread-safe throughout.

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

    void Push(T data)
    {
        bool wake;
        {
            std::lock_guard lock(FLock);
            if (FFinalized)
                throw EThreadStackFinalized();
            FItems.push_back(std::move(data));
            wake = FWaiters > 0;
        }
        // Waking costs a system call; a consumer that is busy finds the entry without it.
        if (wake)
            FNotEmpty.notify_one();
    }

    // Blocks until an entry arrives or the queue is finalized. Returns false (data reset to an
    // empty value) once finalized, even when entries are still queued: those are dropped.
    bool Pop(T &data)
    {
        std::unique_lock lock(FLock);
        while (FItems.empty() && !FFinalized) {
            ++FWaiters;
            FNotEmpty.wait(lock);
            --FWaiters;
        }
        if (FFinalized) {
            data = T{};
            return false;
        }
        data = std::move(FItems.front());
        FItems.pop_front();
        return true;
    }

    void Finalize()
    {
        {
            std::lock_guard lock(FLock);
            FFinalized = true;
        }
        FNotEmpty.notify_all();
    }

    bool Finalized() const
    {
        std::lock_guard lock(FLock);
        return FFinalized;
    }

private:
    mutable std::mutex FLock;
    std::condition_variable FNotEmpty;
    std::deque<T> FItems;
    int FWaiters = 0;
    bool FFinalized = false;
};
