#pragma once
// One refresh tick of the transfer list: every queued transfer is reported once, in queue
// order, then the queue is dropped when everything in it has finished. The tick reads the live
// queue item by item, so what a report changes (a row removed, a transfer restarted) is seen by
// the reports and the drop that follow. Runs on the main thread.

#include "transfermon/transferqueue.h"

#include <functional>

namespace transfermon {

enum class TProgressEventAction
{
    UpdateItem = 0,
    DeleteItem = 1
};

// Receives one queued transfer: create or refresh its row, or note that its row was removed.
using TProgressEvent = std::function<void(const TFileInQueue &item, TProgressEventAction action)>;

// Returns true when the queue was dropped at the end of the tick.
bool RunProgressTick(TFileQueue &queue, const TProgressEvent &report);

} // namespace transfermon
