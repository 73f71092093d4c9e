#pragma once
// TThreadPool: a fixed set of worker threads that take entries from one TThreadQueue and hand
// each to one handler, on whichever worker is free. An exception from the handler is swallowed
// and the worker goes on. Destruction finalizes the queue, asks every worker to terminate and
// joins them; entries still queued are dropped unhandled. The pool owns its threads, its queue
// and the entries; Add may be called from any thread.

#include "foundation/simplethread.h"
#include "foundation/threadqueue.h"

#include <functional>
#include <memory>
#include <stop_token>
#include <utility>
#include <vector>

// The pool's threads, apart from what they run.
class TPoolThreads
{
public:
    TPoolThreads() = default;
    TPoolThreads(const TPoolThreads &) = delete;
    TPoolThreads &operator=(const TPoolThreads &) = delete;
    ~TPoolThreads() { StopAll(); }

    void Start(int count, const TSimpleThread::TThreadExecuteEvent &body);
    // Asks every thread to terminate first, then joins them one by one.
    void StopAll();

private:
    std::vector<std::unique_ptr<TSimpleThread>> FThreads;
};

template <typename T> class TThreadPool
{
public:
    // The stop token tells a long handler that the pool is going away.
    using TThreadPoolEvent = std::function<void(T &data, std::stop_token stop)>;

    TThreadPool(TThreadPoolEvent handlePoolEvent, int maxThreads)
        : FHandlePoolEvent(std::move(handlePoolEvent))
    {
        FThreads.Start(maxThreads, [this](std::stop_token stop) { Worker(stop); });
    }
    TThreadPool(const TThreadPool &) = delete;
    TThreadPool &operator=(const TThreadPool &) = delete;

    ~TThreadPool()
    {
        FThreadQueue.Finalize();
        FThreads.StopAll();
    }

    // Raises EThreadStackFinalized once destruction has begun.
    void Add(T data) { FThreadQueue.Push(std::move(data)); }

private:
    void Worker(std::stop_token stop)
    {
        T data{};
        while (FThreadQueue.Pop(data)) {
            if (stop.stop_requested())
                break; // the entry taken now is dropped
            try {
                FHandlePoolEvent(data, stop);
            } catch (...) {
                // A failing entry must not end the worker.
            }
            data = T{}; // release the entry before waiting for the next
        }
    }

    TThreadPoolEvent FHandlePoolEvent;
    TThreadQueue<T> FThreadQueue;
    TPoolThreads FThreads;
};
