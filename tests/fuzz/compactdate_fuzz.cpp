// Compact date stamps (yyyyMMdd, yyyyMMddhhmmss) and the day counts behind them, on a local
// clock with daylight saving.
//  - A stamp read to a date spells that date (and time) in its first 8 (14) characters.
//  - Any day count, also far outside the calendar, splits into a date and a time that give the
//    same moment again, and the routines that show or convert it take it.
// Input: the stamp, and (read from the end) whether it holds the time, the locale and the day
// count.
#include "foundation/datetime.h"
#include "fuzzcheck.h"
#include "fuzzinput.h"

#include <cstddef>
#include <cstdint>

namespace {

const QLocale kLocales[] = {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                            QLocale(QLocale::German), QLocale(QLocale::Arabic, QLocale::Egypt),
                            QLocale(QLocale::Japanese)};

void checkStamp(const QString &stamp, bool withTime)
{
    const TDateTime read = DTF_CompactStrToDateTime(stamp, withTime);
    if (read.days() == 0)
        return;
    QString spelt = read.date().toString(QStringLiteral("yyyyMMdd"));
    if (withTime)
        spelt += read.time().toString(QStringLiteral("HHmmss"));
    FUZZ_CHECK(spelt == stamp.left(spelt.size()) && spelt.size() == (withTime ? 14 : 8),
               FuzzShow(stamp) + QStringLiteral(" read as ") + FuzzShow(spelt));
}

void checkDays(double days, const QLocale &locale)
{
    const TDateTime value(days);
    const QDate date = value.date();
    const QTime time = value.time();
    FUZZ_CHECK(date.isValid() == time.isValid(), QString::number(days, 'g', 17));
    if (date.isValid()) {
        const TDateTime again = TDateTime::fromDateTime(date, time);
        FUZZ_CHECK(value.msecsTo(again) == 0,
                   QString::number(days, 'g', 17) + QStringLiteral(" -> ") +
                       date.toString(Qt::ISODate) + u' ' + time.toString(Qt::ISODateWithMs) +
                       QStringLiteral(" -> ") + QString::number(again.days(), 'g', 17));
    }
    DTF_DateTimeToLocaleStr(value, locale);
    DTF_UTCToLocalTime(value).date();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzUseDaylightSavingZone();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const bool withTime = input.ConsumeBool();
    const QLocale &locale = input.PickValueInArray(kLocales);
    const double days = input.ConsumeFloatingPoint<double>();
    const QByteArray stamp = FuzzRest(input);

    checkStamp(QString::fromUtf8(stamp), withTime);
    checkDays(days, locale);
    return 0;
}
