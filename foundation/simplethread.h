#pragma once
// TSimpleThread: a worker thread that runs one callback, started at construction. The callback
// gets the thread's stop token; a stop request means "asked to terminate" and the callback is
// expected to return soon after. An exception that escapes the callback is caught and logged.
// The owner asks it to terminate and joins it on destruction, unless it has been detached: a
// thread that does not end in time (stuck in a system call) can be left to finish alone, and
// then its callback must own everything it uses.

#include <chrono>
#include <functional>
#include <future>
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
    // Waits at most timeout for the callback to return; true (and the thread joined) when it has.
    bool WaitFor(std::chrono::milliseconds timeout);
    // Lets the thread run on without an owner; the end of the process ends it at the latest.
    void Detach();

private:
    static void Execute(std::stop_token stop, const TThreadExecuteEvent &executeEvent);

    std::future<void> FEnded;
    std::jthread FThread; // after FEnded: joined before the future goes
};

// Work left to finish alone on a detached thread that the end of the process must not meet: a
// call that may never return, into a library whose own clean-up at exit waits for it (the
// toolkit's proxy query joins its helper thread there). While any is held, the orderly end
// leaves with _exit once the log is drained (frame/startup.h). Made by the thread that starts
// the work, before starting it; released by the work when it is done. Any thread.
class TUnjoinedWork
{
public:
    TUnjoinedWork() noexcept;
    ~TUnjoinedWork();
    TUnjoinedWork(const TUnjoinedWork &) = delete;
    TUnjoinedWork &operator=(const TUnjoinedWork &) = delete;

    static bool AnyRunning() noexcept;
};
