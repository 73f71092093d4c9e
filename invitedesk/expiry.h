#pragma once
// The expiry of an invitation and the time it has left, from the plaintext of its code: the
// first 14 characters are the expiry in UTC (yyyyMMddhhmmss). The time left is the difference of
// two UTC instants, so a daylight-saving change in between costs no hour; local time is for
// display only. Pure functions of their arguments; any thread.

#include "foundation/datetime.h"

#include <QDateTime>
#include <QString>

#include <cstdint>

namespace invitedesk {

struct TInviteExpiry
{
    QString stamp;            // the first 14 characters of the plaintext (all of it if shorter)
    TDateTime dtScad;         // the expiry on the local clock
    QString timeLeft;         // "d:h:mm" above 23 hours, else "h:mm"
    std::int32_t hoursLeft{}; // whole hours, truncated toward zero; negative once expired
};

// The time-left text of a span in milliseconds: above 23 hours "days:hours:minutes", else
// "hours:minutes", each part truncated toward zero (both negative once expired), minutes with
// at least two digits.
QString TimeLeftText(qint64 spanMs);
std::int32_t HoursLeft(qint64 spanMs);

// The expiry of a decrypted code at the instant nowUtc. A stamp that is no valid date and time
// counts as the zero date (30 December 1899, 00:00 UTC): long expired.
TInviteExpiry ExpiryOfPlainCode(const QString &plain, const QDateTime &nowUtc);

} // namespace invitedesk
