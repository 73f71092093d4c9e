#include "invitedesk/expiry.h"

namespace invitedesk {

namespace {

constexpr qint64 kMsPerMinute = 60 * 1000;
constexpr qint64 kMsPerHour = 60 * kMsPerMinute;
constexpr qint64 kMsPerDay = 24 * kMsPerHour;

} // namespace

QString TimeLeftText(qint64 spanMs)
{
    // Integer division truncates toward zero, as the parts must.
    const qint64 hoursPart = spanMs / kMsPerHour % 24;
    const qint64 minutesPart = spanMs / kMsPerMinute % 60;
    if (spanMs > 23 * kMsPerHour)
        return QString::asprintf("%lld:%lld:%.2lld", spanMs / kMsPerDay, hoursPart, minutesPart);
    return QString::asprintf("%lld:%.2lld", spanMs / kMsPerHour, minutesPart);
}

std::int32_t HoursLeft(qint64 spanMs)
{
    return static_cast<std::int32_t>(spanMs / kMsPerHour);
}

TInviteExpiry ExpiryOfPlainCode(const QString &plain, const QDateTime &nowUtc)
{
    TInviteExpiry expiry;
    expiry.stamp = plain.left(14);
    // An invalid stamp gives the zero date, which is a real instant too.
    const TDateTime utc = DTF_CompactStrToDateTime(expiry.stamp, true);
    expiry.dtScad = DTF_UTCToLocalTime(utc);
    const qint64 spanMs = nowUtc.msecsTo(utc.toDateTime(Qt::UTC));
    expiry.timeLeft = TimeLeftText(spanMs);
    expiry.hoursLeft = HoursLeft(spanMs);
    return expiry;
}

} // namespace invitedesk
