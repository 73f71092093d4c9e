/*
 * Tests TDateTime, a count of days from 30 December 1899 with the time of day as its fraction. It
 * also tests the DTF_ helpers that parse compact date strings, shift UTC to local time and format
 * for a locale. Most tests run tables of WallClock cases, check both directions where they can,
 * and use show to put the raw day count into failure messages.
 */
#include "foundation/datetime.h"
#include "support/scopedenv.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

struct WallClock
{
    int year, month, day, hour, minute, second, ms;

    QDate date() const { return QDate(year, month, day); }
    QTime time() const { return QTime(hour, minute, second, ms); }
};

// A failure message gets both the ISO text with milliseconds and the raw day count.
std::string show(const TDateTime &value)
{
    return value.toDateTime().toString(Qt::ISODateWithMs).toStdString() + " (" +
           std::to_string(value.days()) + ")";
}

TEST(TDateTime, CountsDaysFromTheBaseWithTheTimeAsFraction)
{
    const struct
    {
        double days;
        WallClock clock;
    } cases[] = {
        {0.0, {1899, 12, 30, 0, 0, 0, 0}},
        {1.5, {1899, 12, 31, 12, 0, 0, 0}},
        {45351.0, {2024, 2, 29, 0, 0, 0, 0}},
        {45351.75, {2024, 2, 29, 18, 0, 0, 0}},
        // Before the base day the time of day still counts forward.
        {-1.25, {1899, 12, 29, 6, 0, 0, 0}},
        {-693593.0, {1, 1, 1, 0, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        // The integer part picks the day and the fraction runs forward from its midnight. So -1.25
        // is day -1 (29 December) plus 0.25 of a day, 06:00, not the 18:00 on the 28th that plain
        // subtraction would give.
        const TDateTime value(c.days);
        EXPECT_EQ(value.date(), c.clock.date()) << c.days;
        EXPECT_EQ(value.time(), c.clock.time()) << c.days;
        // The round trip must give back the same count, e.g. 29 December 06:00 gives -1.25 again.
        EXPECT_DOUBLE_EQ(TDateTime::fromDateTime(c.clock.date(), c.clock.time()).days(), c.days);
    }
}

TEST(TDateTime, RoundsToTheMillisecondAndCarriesIntoTheNextDay)
{
    // This is 0.4 ms before the end of 29 February. Rounding to the nearest millisecond gives
    // 24:00:00.000, which carries into 1 March at 00:00.
    const TDateTime almostMidnight(45351.0 + (86400000.0 - 0.4) / 86400000.0);
    EXPECT_EQ(almostMidnight.date(), QDate(2024, 3, 1));
    EXPECT_EQ(almostMidnight.time(), QTime(0, 0));

    const TDateTime someMs = TDateTime::fromDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 123));
    EXPECT_EQ(someMs.time(), QTime(14, 7, 9, 123));
}

TEST(TDateTime, OutsideTheYearsOneTo9999IsInvalid)
{
    // Four inputs: one day before 1 January of year 1 (day -693593 above), a count past year 9999,
    // NaN and infinity. Each gives an invalid date and time, and msecsTo counts them as no
    // distance at all.
    for (const double days : {-693594.0, 2958466.0, std::nan(""), HUGE_VAL}) {
        EXPECT_FALSE(TDateTime(days).date().isValid()) << days;
        EXPECT_FALSE(TDateTime(days).toDateTime().isValid()) << days;
        EXPECT_EQ(TDateTime(days).msecsTo(TDateTime(0.0)), 0) << days;
    }
    // An invalid QDate gives day count 0, the base day itself.
    EXPECT_EQ(TDateTime::fromDateTime(QDate()).days(), 0.0);
}

TEST(TDateTime, MillisecondsBetweenCountRealTime)
{
    constexpr qint64 hour = 3600 * 1000;
    // From 45351 to 45353.5 is 2.5 days, i.e. 60 hours; the reverse is negative.
    EXPECT_EQ(TDateTime(45351.0).msecsTo(TDateTime(45353.5)), 60 * hour);
    EXPECT_EQ(TDateTime(45353.5).msecsTo(TDateTime(45351.0)), -60 * hour);
    // 29 December 06:00 to 30 December 06:00, across the base day.
    EXPECT_EQ(TDateTime(-1.25).msecsTo(TDateTime(0.25)), 24 * hour);
    // The case above gives 24 hours even though the counts differ by 1.5, because -1.25 means
    // 06:00. Here the cast makes the product 64-bit: about 3.9e12 ms would not fit in int.
    EXPECT_EQ(TDateTime(0.0).msecsTo(TDateTime(45351.0)), qint64(45351) * 24 * hour);
}

TEST(CompactStrToDateTime, SpellsDateAndTimeOrGivesZero)
{
    const struct
    {
        const char16_t *text;
        bool withTime;
        WallClock clock; // year 0: the result is 0
    } cases[] = {
        {u"20240229", false, {2024, 2, 29, 0, 0, 0, 0}},
        {u"20240229", true, {}},
        {u"20240229235959", true, {2024, 2, 29, 23, 59, 59, 0}},
        {u"20240229235959", false, {2024, 2, 29, 0, 0, 0, 0}},
        {u"20240229120000 and the rest", true, {2024, 2, 29, 12, 0, 0, 0}},
        {u"20240229XYZ", false, {2024, 2, 29, 0, 0, 0, 0}},
        {u"99991231235959", true, {9999, 12, 31, 23, 59, 59, 0}},
        {u"00010101000000", true, {1, 1, 1, 0, 0, 0, 0}},
        {u"20240229240000", true, {}},
        {u"20240229236000", true, {}},
        {u"20240229235960", true, {}},
        {u"20230229", false, {}},
        {u"20241301", false, {}},
        {u"20240100", false, {}},
        {u"00000101", false, {}},
        {u"2024022", false, {}},
        {u"2024022912000", true, {}},
        {u"2024O229", false, {}},
        {u"2024+1+1", false, {}},
        {u" 2024022", false, {}},
        {u"２０２４０２２９", false, {}},
        {u"", false, {}},
    };
    // Text is yyyymmdd, followed by hhmmss when withTime; characters after the digits are ignored.
    // These all give the zero TDateTime(): fewer than 14 digits with time, hour 24, minute 60,
    // second 60, 29 February 2023, month 13, day 0, year 0, a letter O, signs, a leading blank,
    // full-width digits and empty text.
    for (const auto &c : cases) {
        const TDateTime parsed = DTF_CompactStrToDateTime(QString::fromUtf16(c.text), c.withTime);
        // Year 0 in the clock marks a case whose result must be the zero TDateTime().
        const TDateTime expected = c.clock.year == 0
                                       ? TDateTime()
                                       : TDateTime::fromDateTime(c.clock.date(), c.clock.time());
        EXPECT_EQ(parsed, expected) << QString::fromUtf16(c.text).toStdString() << " " << c.withTime
                                    << " -> " << show(parsed);
    }
}

TEST(UTCToLocalTime, AppliesTheOffsetInForceThen)
{
    const struct
    {
        const char *zone;
        WallClock utc;
        WallClock local;
    } cases[] = {
        {"UTC", {2024, 7, 1, 12, 0, 0, 0}, {2024, 7, 1, 12, 0, 0, 0}},
        {"Europe/Rome", {2024, 1, 15, 12, 0, 0, 0}, {2024, 1, 15, 13, 0, 0, 0}},
        {"Europe/Rome", {2024, 7, 1, 12, 0, 0, 0}, {2024, 7, 1, 14, 0, 0, 0}},
        {"Europe/Rome", {2024, 3, 31, 0, 59, 59, 0}, {2024, 3, 31, 1, 59, 59, 0}},
        {"Europe/Rome", {2024, 3, 31, 1, 0, 0, 0}, {2024, 3, 31, 3, 0, 0, 0}},
        {"Europe/Rome", {2024, 12, 31, 23, 30, 0, 0}, {2025, 1, 1, 0, 30, 0, 0}},
        {"America/New_York", {2024, 3, 5, 2, 0, 0, 0}, {2024, 3, 4, 21, 0, 0, 0}},
        // The zero of a code that did not decode, west of Greenwich.
        {"EST5", {1899, 12, 30, 0, 0, 0, 0}, {1899, 12, 29, 19, 0, 0, 0}},
    };
    // Rome is +1 in winter and +2 in summer. On 31 March 2024 the offset changes at 01:00 UTC, so
    // 00:59:59 UTC becomes 01:59:59 but 01:00 UTC becomes 03:00. New York at -5 moves the result
    // back a day.
    for (const auto &c : cases) {
        // TZ is set for each case and restored at the end of the pass, so each conversion reads
        // that case's zone.
        const ScopedEnv tz("TZ", QByteArray(c.zone));
        const TDateTime local =
            DTF_UTCToLocalTime(TDateTime::fromDateTime(c.utc.date(), c.utc.time()));
        EXPECT_EQ(local, TDateTime::fromDateTime(c.local.date(), c.local.time()))
            << c.zone << " " << show(local);
    }
    // A value outside the valid range comes back unchanged.
    EXPECT_EQ(DTF_UTCToLocalTime(TDateTime(2958466.0)), TDateTime(2958466.0));
}

TEST(DateTimeToLocaleStr, ShortDateAndLongTimeUnlessMidnight)
{
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    const QLocale american(QLocale::English, QLocale::UnitedStates);
    const TDateTime afternoon = TDateTime::fromDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
    const TDateTime midnight = TDateTime::fromDateTime(QDate(2024, 3, 5));
    const TDateTime oneMsPast = TDateTime::fromDateTime(QDate(2024, 3, 5), QTime(0, 0, 0, 1));

    // Italian gives day/month and a two-digit year with 24-hour time; American gives month/day
    // with 12-hour time. Only exact midnight drops the time: one millisecond past still shows
    // 00:00:00, because seconds are the finest unit shown.
    EXPECT_EQ(DTF_DateTimeToLocaleStr(afternoon, italian), QStringLiteral("05/03/24 14:07:09"));
    EXPECT_EQ(DTF_DateTimeToLocaleStr(midnight, italian), QStringLiteral("05/03/24"));
    EXPECT_EQ(DTF_DateTimeToLocaleStr(oneMsPast, italian), QStringLiteral("05/03/24 00:00:00"));
    EXPECT_EQ(DTF_DateTimeToLocaleStr(afternoon, american), QStringLiteral("3/5/24 2:07:09 PM"));
    EXPECT_EQ(DTF_DateTimeToLocaleStr(midnight, american), QStringLiteral("3/5/24"));
    // An out-of-range value formats as empty text.
    EXPECT_EQ(DTF_DateTimeToLocaleStr(TDateTime(2958466.0), italian), QString());
}

TEST(DateTimeToLocaleStr, WallClockInADaylightSavingGapIsShownAsItIs)
{
    const ScopedEnv tz("TZ", QByteArray("Europe/Rome"));
    // The Rome case above jumps from 01:59:59 to 03:00, so 02:30 on 31 March never happens there.
    // It is still shown as stored, with no shift.
    const TDateTime inGap = TDateTime::fromDateTime(QDate(2024, 3, 31), QTime(2, 30));
    EXPECT_EQ(DTF_DateTimeToLocaleStr(inGap, QLocale(QLocale::Italian, QLocale::Italy)),
              QStringLiteral("31/03/24 02:30:00"));
}

} // namespace
