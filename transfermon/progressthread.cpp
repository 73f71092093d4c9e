#include "transfermon/progressthread.h"

#include <chrono>

namespace transfermon {

TTHUpdateFileProgress::TTHUpdateFileProgress(TFileQueue &queue, TMainThreadRunner runOnMain,
                                             const frame::WakingFlag &closing,
                                             TProgressEvent onProgressEvent)
    : _onProgressEvent(std::move(onProgressEvent))
    , m_thread({std::chrono::milliseconds(50), std::move(runOnMain), closing,
                [&queue] { return queue.size() > 0; },
                // The whole tick is one call on the main thread: nothing else touches the queue
                // or the rows in between, so the reports and the drop see one consistent queue.
                [this, &queue] { RunProgressTick(queue, _onProgressEvent); },
                QStringLiteral("[TTHUpdateFileProgress.Execute]")})
{}

} // namespace transfermon
