#pragma once
// The one way to run a routine on the main (GUI) thread from anywhere.
//
// On the main thread the routine runs at once. From any other thread it is posted to the main
// thread's event loop and the caller waits until it has run; an exception it throws reaches the
// caller, as if it had run there. Once the dispatcher is shut down (the orderly end of the
// program, after the main loop has returned) nothing runs any more: a call returns false at
// once, and a caller still waiting is released with false, so no thread ever waits on a loop
// that has ended. A caller that gives its thread's stop token is released the same way when its
// stop is requested before the routine has started, so the owner of a thread can stop and join
// it from the main thread at any time. The routine may be skipped but never runs after its
// caller has returned.
//
// A caller off the main thread must not hold anything the main thread may be waiting for.

#include <functional>
#include <memory>
#include <stop_token>

namespace frame {

class MainThreadDispatcher
{
public:
    MainThreadDispatcher();
    ~MainThreadDispatcher();
    MainThreadDispatcher(const MainThreadDispatcher &) = delete;
    MainThreadDispatcher &operator=(const MainThreadDispatcher &) = delete;

    // True when fn has run; false when it could not (shut down, no application object, or
    // stop requested before it started).
    bool run(const std::function<void()> &fn, const std::stop_token &stop = {});
    // Any thread; releases every waiting caller. Final.
    void shutdown();
    bool isShutDown() const;
    // Callers off the main thread waiting right now.
    int waitingCallers() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

// The program's dispatcher, used by GF_RunOnMainThread.
MainThreadDispatcher &mainThreadDispatcher();

} // namespace frame

// The thread of the application object; before it exists, the thread that started the program.
bool GF_IsMainThread();
bool GF_RunOnMainThread(const std::function<void()> &fn, const std::stop_token &stop = {});
void GF_ShutdownDispatcher();
