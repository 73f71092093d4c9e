#pragma once
// What the master sends the inbox: INVITELIST, the whole list of current invitations, each
// recorded in the queue with its expiry and time left (from its decrypted code), after which
// the window comes forward; and CHANGELANG, which reloads the language and retranslates the
// window at once. Any other command does nothing. Main thread (where the master link delivers
// its lines); a failure inside a handler reaches the link, which logs the line as failed.

#include "invitedesk/invitequeue.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace platform {
class JsonReader;
} // namespace platform

namespace invitedesk {

// What the commands need of the window.
class ICommandHost
{
public:
    // The language table was reloaded: the window shows its texts again.
    virtual void Retranslate() = 0;
    // Shows the window when hidden and asks the master to bring it forward (WAKEUPME).
    virtual void BringAppToFront() = 0;

protected:
    ~ICommandHost() = default;
};

class TInboxCommands
{
public:
    // The current instant in UTC; tests fix it.
    using TUtcClock = std::function<QDateTime()>;

    TInboxCommands(ICommandHost &host, TInviteQueue &queue, TUtcClock now = {});

    // Runs the command; false when the name is not one of the inbox's.
    bool Dispatch(const QString &command, const platform::JsonReader &message);

private:
    void ChangeLang(const platform::JsonReader &message);
    void InviteList(const platform::JsonReader &message);

    ICommandHost &m_host;
    TInviteQueue &m_queue;
    TUtcClock m_now;
};

} // namespace invitedesk
