#include "foundation/datetime.h"

#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

constexpr qint64 kMsPerDay = 86400000;

QDate baseDate()
{
    return QDate(1899, 12, 30);
}

struct DayAndTime
{
    qint64 day;     // days from the base, whole
    qint64 msOfDay; // 0 .. kMsPerDay - 1
};

// Split as the days are counted: the integer part is the day, toward zero, and the fraction's
// size the time of day; rounding to the millisecond may carry into the next day.
std::optional<DayAndTime> split(double days)
{
    static const double first = static_cast<double>(baseDate().daysTo(QDate(1, 1, 1)));
    static const double afterLast = static_cast<double>(baseDate().daysTo(QDate(9999, 12, 31))) + 1;
    if (!std::isfinite(days) || days <= first - 1 || days >= afterLast) {
        return std::nullopt;
    }
    const qint64 total = std::llround(days * static_cast<double>(kMsPerDay));
    const qint64 day = total / kMsPerDay;
    const qint64 msOfDay = std::abs(total) % kMsPerDay;
    if (day < first || day >= afterLast) {
        return std::nullopt;
    }
    return DayAndTime{day, msOfDay};
}

// The long time format without its time zone, which the programs never show.
QString longTimeFormat(const QLocale &locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'') {
            quoted = !quoted;
        } else if (!quoted && c == u't') {
            continue;
        }
        result += c;
    }
    return result.trimmed();
}

// The number spelt by s[from, from + length) in ASCII digits, or nothing.
std::optional<int> digitsAt(const QString &s, qsizetype from, qsizetype length)
{
    if (s.size() < from + length) {
        return std::nullopt;
    }
    int value = 0;
    for (qsizetype i = from; i < from + length; ++i) {
        const char16_t c = s.at(i).unicode();
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace

TDateTime TDateTime::fromDateTime(const QDate &date, const QTime &time)
{
    if (!date.isValid()) {
        return TDateTime();
    }
    const double day = static_cast<double>(baseDate().daysTo(date));
    const double fraction =
        time.isValid() ? time.msecsSinceStartOfDay() / static_cast<double>(kMsPerDay) : 0.0;
    // Before the base day the time of day is subtracted, so that it still counts forward.
    return TDateTime(day < 0 ? day - fraction : day + fraction);
}

TDateTime TDateTime::fromDateTime(const QDateTime &wallClock)
{
    return fromDateTime(wallClock.date(), wallClock.time());
}

TDateTime TDateTime::now()
{
    return fromDateTime(QDateTime::currentDateTime());
}

QDate TDateTime::date() const
{
    const auto parts = split(m_days);
    return parts ? baseDate().addDays(parts->day) : QDate();
}

QTime TDateTime::time() const
{
    const auto parts = split(m_days);
    return parts ? QTime::fromMSecsSinceStartOfDay(static_cast<int>(parts->msOfDay)) : QTime();
}

QDateTime TDateTime::toDateTime(Qt::TimeSpec timeSpec) const
{
    const auto parts = split(m_days);
    if (!parts) {
        return {};
    }
    return QDateTime(baseDate().addDays(parts->day),
                     QTime::fromMSecsSinceStartOfDay(static_cast<int>(parts->msOfDay)), timeSpec);
}

qint64 TDateTime::msecsTo(const TDateTime &other) const
{
    const auto from = split(m_days);
    const auto to = split(other.m_days);
    if (!from || !to) {
        return 0;
    }
    return (to->day - from->day) * kMsPerDay + (to->msOfDay - from->msOfDay);
}

QString DTF_DateTimeToLocaleStr(const TDateTime &value, const QLocale &locale)
{
    // Date and time apart: a wall-clock time in a daylight-saving gap is still shown as it is.
    const QDate date = value.date();
    if (!date.isValid()) {
        return {};
    }
    QString text = locale.toString(date, QLocale::ShortFormat);
    const QTime time = value.time();
    if (time.msecsSinceStartOfDay() != 0) {
        text += u' ' + locale.toString(time, longTimeFormat(locale));
    }
    return text;
}

TDateTime DTF_CompactStrToDateTime(const QString &s, bool withTime)
{
    const auto year = digitsAt(s, 0, 4);
    const auto month = digitsAt(s, 4, 2);
    const auto day = digitsAt(s, 6, 2);
    if (!year || !month || !day || !QDate::isValid(*year, *month, *day)) {
        return TDateTime();
    }
    QTime time(0, 0);
    if (withTime) {
        const auto hour = digitsAt(s, 8, 2);
        const auto minute = digitsAt(s, 10, 2);
        const auto second = digitsAt(s, 12, 2);
        if (!hour || !minute || !second || !QTime::isValid(*hour, *minute, *second)) {
            return TDateTime();
        }
        time = QTime(*hour, *minute, *second);
    }
    return TDateTime::fromDateTime(QDate(*year, *month, *day), time);
}

TDateTime DTF_UTCToLocalTime(const TDateTime &value)
{
    const QDateTime utc = value.toDateTime(Qt::UTC);
    if (!utc.isValid()) {
        return value;
    }
    return TDateTime::fromDateTime(utc.toLocalTime());
}
