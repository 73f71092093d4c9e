/*
 * Checks the three text builders behind chat headers against fixed inputs: the sender header,
 * built from the previous message's sender and minute, the centred day banner and the clock text.
 * The header builder returns two forms, a kept one for the log and a shown one where the peer's id
 * is wrapped in Unicode isolate marks. The table writes both forms with parentheses and derives
 * each form from that one string. Day and time checks pin a locale and a clock so the expected
 * strings stay fixed.
 */
#include "talkpane/chatheaders.h"

#include <gtest/gtest.h>

using namespace talkpane;

namespace {

// The local user's id; a sender equal to it, even written with spaces, gets "me" in place of the
// id, and its header ends with a trailing space where a peer's does not.
const QString Me = QStringLiteral("987654321");

TEST(ChatHeaders, RuleTable)
{
    // In the header, ( and ) stand for the marks that set the peer's id apart on screen; the log
    // keeps the header without them.
    const struct
    {
        const char *name;
        TLastMessageState last;
        QString sender;
        QString time;
        QString header;
    } cases[] = {
        {"first own message", {}, Me, "14:07", "me - 14:07 - "},
        {"own again same minute", {Me, "14:07"}, Me, "14:07", ""},
        {"own again next minute", {Me, "14:07"}, Me, "14:08", " - 14:08 - "},
        {"peer after own", {Me, "14:07"}, "123456789", "14:07", "(123 456 789) - 14:07 -"},
        {"peer again same minute", {"123456789", "14:07"}, "123456789", "14:07", ""},
        {"sender compared exactly", {"abc", "14:07"}, "ABC", "14:07", "(ABC) - 14:07 -"},
        {"spaces ignored for me", {}, "987 654 321", "09:00", "me - 09:00 - "},
        {"after a notice", {"", "14:07"}, "123456789", "14:07", "(123 456 789) - 14:07 -"},
        {"override in the id", {}, "12\u202E3456", "14:07", "(12\u202E 345 6) - 14:07 -"},
    };
    // Worked case "override in the id": the seven characters 1, 2, U+202E, 3, 4, 5, 6 are grouped
    // in threes from the left, so the override counts as one of the first group and the header
    // reads 12+override, 345, 6.
    for (const auto &c : cases) {
        const TLogLine header = ChatMessageHeader(c.last, c.sender, Me, c.time);
        EXPECT_EQ(header.kept, QString(c.header).remove(u'(').remove(u')')) << c.name;
        // The shown form swaps the parentheses for U+2068 (first strong isolate) and U+2069 (pop
        // directional isolate).
        EXPECT_EQ(header.shown,
                  QString(c.header).replace(u'(', QChar(0x2068)).replace(u')', QChar(0x2069)))
            << c.name;
    }
}

TEST(ChatHeaders, DayHeaderOnlyForToday)
{
    const QLocale english(QLocale::English, QLocale::UnitedKingdom);
    // The clock sits one second before midnight, so 23:59 of the day before, only one minute
    // earlier, still gets no banner.
    const QDateTime now(QDate(2024, 3, 5), QTime(23, 59, 59));
    EXPECT_EQ(ChatDayHeader(QDateTime(QDate(2024, 3, 5), QTime(0, 0)), now, english),
              "_________  Tue 5 March  _________");
    EXPECT_EQ(ChatDayHeader(QDateTime(QDate(2024, 3, 4), QTime(23, 59)), now, english), "");
    EXPECT_EQ(ChatDayHeader(ZeroChatTime(), now, english), "");
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    EXPECT_EQ(ChatDayHeader(QDateTime(QDate(2024, 3, 5), QTime(8, 0)), now, italian),
              "_________  mar 5 marzo  _________");
}

TEST(ChatHeaders, TimeTextIsHoursAndMinutesOfTheLocale)
{
    const QDateTime t(QDate(2024, 3, 5), QTime(14, 7, 9));
    // Seconds are dropped: 14:07:09 gives 14:07, and the US locale gives its 12-hour form.
    EXPECT_EQ(ChatTimeText(t, QLocale::c()), "14:07");
    EXPECT_EQ(ChatTimeText(t, QLocale(QLocale::Italian, QLocale::Italy)), "14:07");
    EXPECT_EQ(ChatTimeText(t, QLocale(QLocale::English, QLocale::UnitedStates)), "2:07 PM");
    EXPECT_EQ(ChatTimeText(ZeroChatTime(), QLocale::c()), "00:00");
}

} // namespace
