/*
 * Keeps the invitation rows of the list, with a hash from id to row kept in step with every
 * addition and removal. ShowInvite refreshes the texts of a known row or puts a new one at the
 * top; RemoveFrames drops rows by id in one pass, and RemoveAllFrame empties both. The list owns
 * the rows (prepend takes the unique_ptr), and the hash holds plain pointers only.
 */
#include "invitedesk/invitebox.h"

#include "foundation/datetime.h"
#include "foundation/langtable.h"
#include "foundation/strutils.h"
#include "invitedesk/frameinvite.h"
#include "invitedesk/inviterowslot.h"

#include <memory>

namespace invitedesk {

namespace {

// dateText: the expiry in the local date format, made once a row (the expiry never changes).
// The sender's id is set apart from "from" on screen.
TFrameSingleInvite::TTexts RowTexts(const TInviteInQueue &entry, const QString &dateText)
{
    // The time left comes from the queue entry on each call, so a refresh updates the expiry line
    // while the date stays as made.
    return {LF_TradStr(QStringLiteral("Connection invitation")),
            LF_TradStr(QStringLiteral("from")) + u' ' +
                SF_Isolated(SF_FormatCode(entry.remoteIdFrom())),
            LF_TradStr(QStringLiteral("Expiration")) + u' ' + dateText + QStringLiteral(" (in ") +
                entry.timeLeft() + u')',
            LF_TradStr(QStringLiteral("Open remote connection"))};
}

} // namespace

// Rows are 90 px high, and each visible slot of the viewport is a TInviteRowSlot.
TScrollBoxInvites::TScrollBoxInvites(IMainForm *mainForm, QWidget *parent)
    : TRowList(
          TFrameSingleInvite::kHeight,
          [](QWidget *viewport) { return new TInviteRowSlot(viewport); }, parent)
    , m_mainForm(mainForm)
{
    setObjectName(QStringLiteral("scScrollBox_Invites"));
}

TFrameSingleInvite *TScrollBoxInvites::frameAt(int index) const
{
    // The cast holds because every row this class adds is a TFrameSingleInvite.
    return static_cast<TFrameSingleInvite *>(rowAt(index));
}

TFrameSingleInvite *TScrollBoxInvites::FindFileToSendInScrollBoxByID(const QString &id) const
{
    return m_byId.value(id, nullptr);
}

TFrameSingleInvite *TScrollBoxInvites::ShowInvite(const TInviteInQueue &entry)
{
    // A known row gets new texts only; its stripe, fill and expiry date stay as they were made.
    if (TFrameSingleInvite *known = FindFileToSendInScrollBoxByID(entry.Id())) {
        known->setTexts(RowTexts(entry, known->expiryText()));
        return known;
    }
    auto made = std::make_unique<TFrameSingleInvite>(m_mainForm, entry.Id(), entry.code(),
                                                     entry.note(), entry.remoteIdFrom(),
                                                     entry.arrivalDate(), entry.timeLeft());
    // The pointer stays valid after prepend takes ownership, for the hash and the return value.
    TFrameSingleInvite *row = made.get();
    row->setExpiryText(DTF_DateTimeToLocaleStr(entry.dtScad()));
    row->setTexts(RowTexts(entry, row->expiryText()));
    row->setObjectName(QStringLiteral("FR_InviteItem_") + entry.remoteIdFrom());
    row->setStripeColour(StripeColour(entry.hoursLeft()));
    // The fill follows the count before the insert: the first row is white, the second tinted, and
    // so on; removals recolour nothing.
    row->setFillColour(RowFill(count()));
    prepend(std::move(made));
    m_byId.insert(entry.Id(), row);
    scrollToTop();
    return row;
}

void TScrollBoxInvites::RemoveFrame(const QString &id)
{
    RemoveFrames({id});
}

void TScrollBoxInvites::RemoveFrames(const QSet<QString> &ids)
{
    // Ids not in the hash are ignored; taking each known id first keeps the hash and the list in
    // step.
    QSet<const frame::TListRow *> rows;
    for (const QString &id : ids) {
        if (const TFrameSingleInvite *row = m_byId.take(id))
            rows.insert(row);
    }
    // With no known id there is no pass over the list.
    if (!rows.isEmpty())
        removeIf([&rows](const frame::TListRow &row) { return rows.contains(&row); });
}

void TScrollBoxInvites::RemoveAllFrame()
{
    m_byId.clear();
    // Removing from the last index backwards keeps the indices still to visit from shifting.
    for (int i = count() - 1; i >= 0; --i)
        removeAt(i);
}

} // namespace invitedesk
