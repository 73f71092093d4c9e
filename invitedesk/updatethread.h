#pragma once
// The refresh thread of the invitation list, TTHUpdateInvite (frame/refreshthread.h): while the
// queue holds invitations, about every 200 ms it hands one pass of the queue (invitequeue.h) to
// the main thread and waits until it has run; with an empty queue it sleeps until an invitation
// is queued. It ends at once when the closing flag is set, when the runner refuses (the program
// is ending) or when it is stopped. The pass is the window's (TFmain::RunRefreshPass), in place
// before the first one runs.

#include "frame/refreshthread.h"
#include "invitedesk/invitequeue.h"

#include <functional>
#include <memory>

namespace invitedesk {

using TTHUpdateInvite = frame::TRefreshThread;

// Starts the thread over queue, which outlives it; runPass runs one pass of the queue
// (TInviteQueue::RunPass) with the window's report handler.
std::unique_ptr<TTHUpdateInvite> StartInviteRefresh(TInviteQueue &queue,
                                                    TTHUpdateInvite::TMainThreadRunner runOnMain,
                                                    const frame::WakingFlag &closing,
                                                    std::function<void()> runPass);

} // namespace invitedesk
