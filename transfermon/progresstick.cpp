#include "transfermon/progresstick.h"

namespace transfermon {

bool RunProgressTick(TFileQueue &queue, const TProgressEvent &report)
{
    // Items are only ever appended between drops, so an index walks the live queue safely
    // even when a report appends or changes items.
    for (std::size_t i = 0;; ++i) {
        const std::optional<TFileInQueue> item = queue.at(i);
        if (!item) {
            break;
        }
        if (report) {
            report(*item, item->ToDelete() ? TProgressEventAction::DeleteItem
                                           : TProgressEventAction::UpdateItem);
        }
    }
    return queue.dropIfAllFinished();
}

} // namespace transfermon
