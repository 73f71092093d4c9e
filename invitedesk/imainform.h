#pragma once
// What an invitation row may ask of the window that lists it.

#include <QString>

namespace invitedesk {

class IMainForm
{
public:
    // Asks the master to open the connection of an invitation (its code as received).
    virtual void SendConnectionCommand(const QString &id, const QString &connectioncode) = 0;
    // Asks the master to delete one invitation.
    virtual void SendSingleFrameDeleteCommand(const QString &id) = 0;
    // Asks the master to delete every invitation.
    virtual void SendDeleteAll() = 0;
    // Removes the row of one invitation from the list.
    virtual void RemoveFrame(const QString &id) = 0;

protected:
    ~IMainForm() = default;
};

} // namespace invitedesk
