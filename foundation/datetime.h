#pragma once
// Dates and times as the master and the programs count them: TDateTime holds days since
// 30 December 1899 00:00, the fraction being the time of day (0.5 = noon), on the local wall
// clock unless a routine says UTC. Before that day the integer part counts back and the time
// of day stays positive: -1.25 is 29 December 1899 06:00. Also the date routines of the
// invitations: the compact stamp parser, UTC to local time and the locale text. Pure values
// and functions, callable from any thread.

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>

class TDateTime
{
public:
    constexpr TDateTime() = default;
    constexpr explicit TDateTime(double days)
        : m_days(days)
    {}

    // The wall-clock date and time as they stand (a QDateTime's zone is not applied); an
    // invalid date gives 0.
    static TDateTime fromDateTime(const QDate &date, const QTime &time = QTime(0, 0));
    static TDateTime fromDateTime(const QDateTime &wallClock);
    // The current local date and time.
    static TDateTime now();

    constexpr double days() const { return m_days; }
    // Invalid outside the years 1 to 9999.
    QDate date() const;
    QTime time() const;
    // date() and time() read on the given clock.
    QDateTime toDateTime(Qt::TimeSpec timeSpec = Qt::LocalTime) const;

    // Milliseconds from this moment to other (negative when other is earlier); 0 when either
    // is outside the years 1 to 9999.
    qint64 msecsTo(const TDateTime &other) const;

    friend constexpr bool operator==(const TDateTime &, const TDateTime &) = default;

private:
    double m_days = 0.0;
};

// The value in the locale's short date format, then, unless it is exactly midnight, a blank and
// the long time format (without a time zone). Empty for a value outside the years 1 to 9999.
QString DTF_DateTimeToLocaleStr(const TDateTime &value, const QLocale &locale = QLocale::system());

// The date that s spells as yyyyMMdd, or with withTime yyyyMMddhhmmss; what follows is ignored.
// 0 when s is too short, holds anything but ASCII digits there, or names no real date or time.
TDateTime DTF_CompactStrToDateTime(const QString &s, bool withTime);

// The same moment on the local clock, with the offset in force then (daylight saving
// included). A value outside the years 1 to 9999 comes back as it is.
TDateTime DTF_UTCToLocalTime(const TDateTime &value);
