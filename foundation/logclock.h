#pragma once
// The text log's clock: the local date and time of the moment, read on any thread. Tests give
// a clock of their own; without one it is the local wall clock, read without building a
// QDateTime (whose local time allocates and reloads the zone under a global lock).

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <functional>

// The current local date and time; tests fix it.
using TLogClock = std::function<QDateTime()>;

struct TLogStamp
{
    QDate Date;
    QTime Time;
};

// The clock's reading, or the local wall clock's when clock is empty.
TLogStamp LogClockNow(const TLogClock &clock);
