#pragma once
// The invitation list of the window: a scrolling list of rows (frame/rowlist.h), newest on
// top, one row per invitation id. It creates a row for an invitation it has not shown yet (stripe
// and fill chosen then, for good), rewrites the texts of every row on each refresh, and removes
// rows. Finding a row by id costs the same however long the list is. Main thread.

#include "frame/rowlist.h"
#include "invitedesk/invitequeue.h"

#include <QHash>
#include <QSet>

namespace invitedesk {

class IMainForm;
class TFrameSingleInvite;

class TScrollBoxInvites : public frame::TRowList
{
    Q_OBJECT
public:
    explicit TScrollBoxInvites(IMainForm *mainForm, QWidget *parent = nullptr);

    // Rows in the order they were created (index 0 is the oldest, shown at the bottom).
    TFrameSingleInvite *frameAt(int index) const;
    TFrameSingleInvite *FindFileToSendInScrollBoxByID(const QString &id) const;

    // Refreshes the row of the invitation, or creates it on top of the list; returns the row.
    TFrameSingleInvite *ShowInvite(const TInviteInQueue &entry);
    // Removes the row of the invitation; nothing when it has none.
    void RemoveFrame(const QString &id);
    // Removes the rows of these invitations in one sweep, however many ("Clear list").
    void RemoveFrames(const QSet<QString> &ids);
    void RemoveAllFrame();

private:
    IMainForm *m_mainForm;                       // not owned; outlives the list
    QHash<QString, TFrameSingleInvite *> m_byId; // rows owned by the list
};

} // namespace invitedesk
