/*
 * Splits the given clock's reading into date and time, or reads CLOCK_REALTIME and converts it
 * with localtime_r.
 */
#include "foundation/logclock.h"

#include <algorithm>
#include <ctime>

TLogStamp LogClockNow(const TLogClock &clock)
{
    if (clock) {
        const QDateTime now = clock();
        return {now.date(), now.time()};
    }
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm parts{};
    ::localtime_r(&now.tv_sec, &parts);
    // In a leap second tm_sec is 60, which QTime rejects. tv_nsec / 1000000 gives milliseconds
    // from 0 to 999.
    return {QDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday),
            QTime(parts.tm_hour, parts.tm_min, std::min(parts.tm_sec, 59), // leap second
                  static_cast<int>(now.tv_nsec / 1000000))};
}
