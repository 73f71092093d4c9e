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

TEST(Isolated, OutsideTextBecomesOneClosedRunAndKeepsItsCharacters)
{
    // ( and ) stand for U+2068 and U+2069 in the expectations, which the input never holds
    // literally as brackets.
    const struct
    {
        const char16_t *text, *shown;
    } cases[] = {
        {u"123 456 789", u"(123 456 789)"},
        {u"", u""},
        {u"ab\u202Ecd", u"(ab\u202Ecd)"},             // an override ends at the run's end
        {u"\u202B\u202Dx", u"(\u202B\u202Dx)"},       // so do embeddings left open
        {u"a\u2066b\u2067c", u"(a\u2066b\u2067c)))"}, // isolates left open are closed
        {u"\u2068x\u2069y", u"(\u2068x\u2069y)"},     // a closed one stays as it is
        {u"x\u2069\u202Ey", u"(x(\u2069\u202Ey)"},    // a stray close would end the run early
        {u"a\u2066b\nc\u2069d", u"(a\u2066b))\n(c(\u2069d)"},
        {u"a\r\nb", u"(a)\r\n(b)"},
        {u"a\u2029b", u"(a)\u2029(b)"},
    };
    const auto marks = [](QString s) {
        return s.replace(u'(', QChar(0x2068)).replace(u')', QChar(0x2069));
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const QString shown = SF_Isolated(text);
        EXPECT_EQ(shown, marks(QString::fromUtf16(c.shown))) << text.toStdString();
        // Only marks were put in: the text is the shown text without them, in order.
        qsizetype at = 0;
        for (const QChar ch : text) {
            at = shown.indexOf(ch, at);
            ASSERT_GE(at, 0) << text.toStdString();
            ++at;
        }
    }
}

} // namespace
