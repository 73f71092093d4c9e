#include "foundation/strutils.h"

#include <gtest/gtest.h>

namespace {

TEST(StringReplace, ReplacesAllFromTheLeftWithoutRescanning)
{
    const struct
    {
        const char16_t *s, *oldPattern, *newPattern;
        bool ignoreCase;
        const char16_t *result;
    } cases[] = {
        {u"it`s `here`", u"`", u"'", false, u"it's 'here'"},
        {u"Hello hello HELLO", u"hello", u"x", false, u"Hello x HELLO"},
        {u"Hello hello HELLO", u"hello", u"x", true, u"x x x"},
        {u"Grüße GRÜSSE grÜße", u"grüße", u"-", true, u"- GRÜSSE -"},
        {u"aaaa", u"aa", u"a", false, u"aa"},
        {u"\\\\\\\\x", u"\\\\", u"\\", false, u"\\\\x"},
        {u"ab", u"a", u"aa", false, u"aab"},
        {u"abc", u"", u"x", false, u"abc"},
        {u"abc", u"", u"x", true, u"abc"},
        {u"", u"a", u"b", false, u""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SF_StringReplace(QString::fromUtf16(c.s), QString::fromUtf16(c.oldPattern),
                                   QString::fromUtf16(c.newPattern), c.ignoreCase),
                  QString::fromUtf16(c.result))
            << QString::fromUtf16(c.s).toStdString();
    }
}

TEST(FormatCode, GroupsInThreesIgnoringBlanks)
{
    const struct
    {
        const char16_t *code, *shown;
    } cases[] = {
        {u"123456789", u"123 456 789"},
        {u"1234", u"123 4"},
        {u"12345", u"123 45"},
        {u"123", u"123"},
        {u"12", u"12"},
        {u"123 456 789", u"123 456 789"},
        {u" 1 2 3 4 ", u"123 4"},
        {u"", u""},
        {u"   ", u""},
        // Only U+0020 counts as a blank.
        {u"ab\tcdef", u"ab\t cde f"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SF_FormatCode(QString::fromUtf16(c.code)), QString::fromUtf16(c.shown))
            << QString::fromUtf16(c.code).toStdString();
    }
}

TEST(RemoveSpacesAndTrim, TouchOnlyWhatTheySay)
{
    EXPECT_EQ(SF_RemoveSpaces(QStringLiteral(" 1 2\t3  4\u00A0")), QStringLiteral("12\t34\u00A0"));
    EXPECT_EQ(SF_RemoveSpaces(QString()), QString());

    EXPECT_EQ(SF_Trim(QStringLiteral("\t a b \r\n")), QStringLiteral("a b"));
    EXPECT_EQ(SF_Trim(QStringLiteral("\u00A0x\u00A0")), QStringLiteral("\u00A0x\u00A0"));
    EXPECT_EQ(SF_Trim(QStringLiteral(" \x01\x1F ")), QString());
    EXPECT_EQ(SF_Trim(QString()), QString());
}

} // namespace
