/*
 * Checks the two span formatters, TimeLeftText and HoursLeft, on spans given in milliseconds. Also
 * checks ExpiryOfPlainCode, which reads the first fourteen characters of a decrypted code as a UTC
 * expiry and derives the stamp, the local dtScad, the time left and the hours from it against a
 * given now. Each test sets the time zone through TZ, so local times and daylight changes are
 * predictable; spans count real elapsed time, not differences on the wall clock.
 */
#include "invitedesk/expiry.h"
#include "support/scopedenv.h"

#include <gtest/gtest.h>

namespace invitedesk {
namespace {

constexpr qint64 kMinute = 60 * 1000;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;

TEST(TimeLeft, TextAndHoursFollowTheSpan)
{
    // Spans over 23 hours use days:hours:minutes with unpadded hours; shorter spans use
    // hours:minutes; minutes always have two digits, and seconds are dropped.
    const struct
    {
        qint64 spanMs;
        const char *text;
        std::int32_t hours;
    } cases[] = {
        {2 * kDay + 3 * kHour + 5 * kMinute, "2:3:05", 51},
        {23 * kHour + 30 * kMinute, "0:23:30", 23},
        {23 * kHour, "23:00", 23},
        {23 * kHour + 1, "0:23:00", 23},
        {5 * kHour + 7 * kMinute, "5:07", 5},
        {45 * kMinute, "0:45", 0},
        {59 * 1000, "0:00", 0},
        {0, "0:00", 0},
        // Expired: both parts truncated toward zero, so both negative; never the day form.
        {-(kHour + 30 * kMinute), "-1:-30", -1},
        {-5 * kMinute, "0:-05", 0},
        {-(59 * kMinute + 59 * 1000), "0:-59", 0},
        {-(kHour + 1), "-1:00", -1},
        {-(3 * kDay + 2 * kHour), "-74:00", -74},
        {100 * kDay + 59 * kMinute, "100:0:59", 2400},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TimeLeftText(c.spanMs), QString::fromLatin1(c.text)) << c.spanMs;
        EXPECT_EQ(HoursLeft(c.spanMs), c.hours) << c.spanMs;
    }
}

// A fixed UTC instant, whatever TZ is set to.
QDateTime Utc(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

TEST(Expiry, TheStampIsTheFirstFourteenCharactersInUtc)
{
    const ScopedEnv tz("TZ", QByteArray("Europe/Rome"));
    const TInviteExpiry expiry =
        ExpiryOfPlainCode(QStringLiteral("20250714093000|id-17|x"), Utc(2025, 7, 12, 6, 25));
    EXPECT_EQ(expiry.stamp, QStringLiteral("20250714093000"));
    // Summer time in Rome: two hours ahead of UTC.
    EXPECT_EQ(expiry.dtScad.toDateTime(), QDateTime(QDate(2025, 7, 14), QTime(11, 30)));
    EXPECT_EQ(expiry.timeLeft, QStringLiteral("2:3:05"));
    EXPECT_EQ(expiry.hoursLeft, 51);
}

TEST(Expiry, TimeLeftAcrossADaylightSavingChangeIsRealTime)
{
    const ScopedEnv tz("TZ", QByteArray("Europe/Berlin"));
    // Clocks go forward at 01:00 UTC on 30 March 2025: 48 real hours, 49 on the wall clock.
    const TInviteExpiry spring =
        ExpiryOfPlainCode(QStringLiteral("20250331120000"), Utc(2025, 3, 29, 12, 0));
    EXPECT_EQ(spring.hoursLeft, 48);
    EXPECT_EQ(spring.timeLeft, QStringLiteral("2:0:00"));
    // dtScad is local: 12:00 UTC is 14:00 in Berlin summer time.
    EXPECT_EQ(spring.dtScad.toDateTime(), QDateTime(QDate(2025, 3, 31), QTime(14, 0)));
    // And back at 01:00 UTC on 26 October 2025.
    const TInviteExpiry autumn =
        ExpiryOfPlainCode(QStringLiteral("20251026120000"), Utc(2025, 10, 25, 12, 0));
    // 24 real hours pass, though the wall clock moves on only 23.
    EXPECT_EQ(autumn.hoursLeft, 24);
    EXPECT_EQ(autumn.timeLeft, QStringLiteral("1:0:00"));
}

TEST(Expiry, AStampThatIsNoDateCountsAsTheZeroDate)
{
    const ScopedEnv tz("TZ", QByteArray("UTC"));
    const QDateTime now = Utc(2025, 1, 1, 0, 0);
    // The milliseconds from the zero date to now; an invalid stamp expires at the zero date, so
    // its hours left are this span negated.
    const qint64 sinceZero = QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC).msecsTo(now);
    const char *plains[] = {"",
                            "2025",
                            "20250229120000", // no 29 February in 2025
                            "20250101240000", // hour 24
                            "2025010112000x",
                            "abcdefghijklmnopq"};
    for (const char *plain : plains) {
        const TInviteExpiry expiry = ExpiryOfPlainCode(QString::fromLatin1(plain), now);
        EXPECT_EQ(expiry.dtScad.days(), 0.0) << plain;
        EXPECT_EQ(expiry.hoursLeft, HoursLeft(-sinceZero)) << plain;
        EXPECT_LT(expiry.hoursLeft, 0) << plain;
        EXPECT_TRUE(expiry.timeLeft.startsWith(u'-')) << plain;
    }
    // Trailing text after a valid stamp does not matter.
    EXPECT_EQ(ExpiryOfPlainCode(QStringLiteral("20250101050000 and more"), now).hoursLeft, 5);
}

} // namespace
} // namespace invitedesk
