#pragma once
// The refresh thread of the transfer list: about every 50 ms it hands one tick of the queue
// (progresstick.h) to the main thread and waits until it has run. It ends within about 5 ms
// once the closing flag is set, when the runner refuses (the program is ending) or when it is
// stopped. The report handler is called on whatever thread the runner runs the tick on (the
// main thread in the program); it is given to the constructor, so it is in place before the
// first tick, and an empty one reports nothing. A tick handed over after a stop request
// reports nothing.

#include "transfermon/progresstick.h"

#include <atomic>
#include <functional>
#include <thread>

namespace transfermon {

class TTHUpdateFileProgress
{
public:
    // Runs a call on the main thread and waits; false once the program is shutting down.
    using TMainThreadRunner = std::function<bool(const std::function<void()> &)>;

    TTHUpdateFileProgress(TFileQueue &queue, TMainThreadRunner runOnMain,
                          const std::atomic<bool> &closing, TProgressEvent onProgressEvent);
    ~TTHUpdateFileProgress();
    TTHUpdateFileProgress(const TTHUpdateFileProgress &) = delete;
    TTHUpdateFileProgress &operator=(const TTHUpdateFileProgress &) = delete;

    // Asks the thread to end without waiting for it.
    void requestStop() { m_thread.request_stop(); }
    // Stops and joins the thread. A tick that waits on the caller's thread must be let run
    // meanwhile (stop from another thread, or shut the runner down first).
    void stop();

private:
    void Execute(std::stop_token stop);
    void SyncOnProgressEvent(const std::stop_token &stop);

    TFileQueue &m_queue;
    TMainThreadRunner m_runOnMain;
    const std::atomic<bool> &m_closing;
    const TProgressEvent _onProgressEvent;
    std::jthread m_thread; // last: starts after every other member exists
};

} // namespace transfermon
