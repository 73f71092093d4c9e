#pragma once
// The pattern of a list's refresh thread: while there is work, one tick every period is handed
// to the main thread, and the thread waits until it has run; with no work the thread sleeps
// until woken (framewake.h), so an idle list costs nothing. Whoever makes work appear (appends
// to an empty queue) calls frameWake().notify() afterwards; the first tick follows one period
// later. The thread ends once the closing flag is set (at once, also in the middle of a
// period), when the runner refuses (the program is ending) or when it is stopped; a tick
// handed over after a stop request does nothing. An exception from a tick is logged with the
// thread's tag and the ticks go on. The owner may stop and destroy it on any thread, the main
// thread included, while a tick waits there.

#include "frame/framewake.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace frame {

class TRefreshThread
{
public:
    // Runs a call on the main thread and waits; false, without running it, once the program is
    // shutting down or when the stop was requested before it started (GF_RunOnMainThread).
    using TMainThreadRunner =
        std::function<bool(const std::function<void()> &, const std::stop_token &)>;

    struct TConfig
    {
        std::chrono::milliseconds period;
        TMainThreadRunner runOnMain;
        const WakingFlag &closing;
        // Whether ticks are due now; asked on the thread, without locks of the thread's own.
        std::function<bool()> hasWork;
        // One tick; runs where the runner runs it (the main thread in the programs).
        std::function<void()> tick;
        // The tag of its log lines, e.g. "[TTHUpdateFileProgress.Execute]".
        QString tag;
    };

    explicit TRefreshThread(TConfig config);
    ~TRefreshThread();
    TRefreshThread(const TRefreshThread &) = delete;
    TRefreshThread &operator=(const TRefreshThread &) = delete;

    // Asks the thread to end without waiting for it.
    void requestStop() { m_thread.request_stop(); }
    // Stops and joins the thread.
    void stop();
    // True while the thread sleeps for want of work.
    bool idle() const { return m_idle.load(); }

private:
    void Execute(const std::stop_token &stop);

    const TConfig m_config;
    std::atomic<bool> m_idle{false};
    std::jthread m_thread; // last: starts after every other member exists
};

} // namespace frame
