#pragma once
// TSimpleThread: a worker thread that runs one callback, started at construction. The callback
// gets the thread's stop token; a stop request means "asked to terminate" and the callback is
// expected to return soon after. An exception that escapes the callback is caught and logged.
// The owner asks it to terminate and joins it on destruction.

#include <functional>
#include <stop_token>
#include <thread>

class TSimpleThread
{
public:
    using TThreadExecuteEvent = std::function<void(std::stop_token stop)>;

    explicit TSimpleThread(TThreadExecuteEvent executeEvent);
    TSimpleThread(const TSimpleThread &) = delete;
    TSimpleThread &operator=(const TSimpleThread &) = delete;
    ~TSimpleThread() = default; // jthread asks to terminate, then joins

    // Owner's thread only.
    void Terminate() noexcept { FThread.request_stop(); }
    bool Terminated() const noexcept { return FThread.get_stop_token().stop_requested(); }
    void WaitFor();

private:
    static void Execute(std::stop_token stop, const TThreadExecuteEvent &executeEvent);

    std::jthread FThread;
};
