#include "invitedesk/updatethread.h"

#include <chrono>

namespace invitedesk {

std::unique_ptr<TTHUpdateInvite> StartInviteRefresh(TInviteQueue &queue,
                                                    TTHUpdateInvite::TMainThreadRunner runOnMain,
                                                    const frame::WakingFlag &closing,
                                                    std::function<void()> runPass)
{
    return std::make_unique<TTHUpdateInvite>(
        TTHUpdateInvite::TConfig{std::chrono::milliseconds(200), std::move(runOnMain), closing,
                                 [&queue] { return !queue.isEmpty(); },
                                 // The whole pass is one call on the main thread, so the reports
                                 // and the removal of the marked entries see one queue.
                                 std::move(runPass), QStringLiteral("[TTHUpdateInvite.Execute]")});
}

} // namespace invitedesk
