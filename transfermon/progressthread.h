#pragma once
// The refresh thread of the transfer list (frame/refreshthread.h): while the queue holds
// transfers, about every 50 ms it hands one tick of the queue (progresstick.h) to the main
// thread and waits until it has run; with an empty queue it sleeps until a transfer is queued.
// It ends at once when the closing flag is set, when the runner refuses (the program is
// ending) or when it is stopped. The report handler is called on whatever thread the runner
// runs the tick on (the main thread in the program); it is given to the constructor, so it is
// in place before the first tick, and an empty one reports nothing. A tick handed over after a
// stop request reports nothing.

#include "frame/refreshthread.h"
#include "transfermon/progresstick.h"

namespace transfermon {

class TTHUpdateFileProgress
{
public:
    using TMainThreadRunner = frame::TRefreshThread::TMainThreadRunner;

    TTHUpdateFileProgress(TFileQueue &queue, TMainThreadRunner runOnMain,
                          const frame::WakingFlag &closing, TProgressEvent onProgressEvent);

    // Asks the thread to end without waiting for it.
    void requestStop() { m_thread.requestStop(); }
    // Stops and joins the thread.
    void stop() { m_thread.stop(); }
    // True while the queue is empty and the thread sleeps.
    bool idle() const { return m_thread.idle(); }

private:
    const TProgressEvent _onProgressEvent;
    frame::TRefreshThread m_thread; // last: starts after every other member exists
};

} // namespace transfermon
