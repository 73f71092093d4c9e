#include "foundation/switches.h"

#include <array>
#include <gtest/gtest.h>

namespace {

const QString kDefault = QStringLiteral("<default>");
constexpr std::int32_t kIntDefault = -1;

struct SwitchCase
{
    const char *commandLine;
    const char *name;
    bool ignoreCase;
    const char *text;    // nullptr: the default
    std::int32_t number; // what the integer reader gives
};

// Both readers on the same piece, with the separators every program passes.
const SwitchCase kCases[] = {
    {"C:/Prog/app.exe -pid=1234 -name=Alpha Beta -language=English", "pid", false, "1234", 1234},
    {"C:/Prog/app.exe -pid=1234 -name=Alpha Beta -language=English", "name", false, "Alpha Beta",
     kIntDefault},
    {"C:/Prog/app.exe -pid=1234 -name=Alpha Beta -language=English", "language", false, "English",
     kIntDefault},
    {"C:/Prog/app.exe -pid=1234 -name=Alpha Beta -language=English", "debug", false, nullptr,
     kIntDefault},
    // Quotes go, wherever they stand.
    {"app -name=\"A B\" -x=1", "name", false, "A B", kIntDefault},
    {"app -name=a\"b", "name", false, "ab", kIntDefault},
    {"app -pid=\"42\"", "pid", false, "42", 42},
    // A value ends at the next dash or equals sign.
    {"app -name=Alpha-Beta", "name", false, "Alpha", kIntDefault},
    {"app -name=a=b", "name", false, "a", kIntDefault},
    {"app -pid=-5", "pid", false, "", kIntDefault},
    // An empty value is a value, but not a number.
    {"app -debug=", "debug", false, "", kIntDefault},
    {"app -pid=", "pid", false, "", kIntDefault},
    {"app -pid= 42 ", "pid", false, "42", 42},
    {"app -name=\t X \r\n", "name", false, "X", kIntDefault},
    // Pieces without "=" never match, also when they equal the name.
    {"app -pid", "pid", false, nullptr, kIntDefault},
    {"app -debug -pid=3", "debug", false, nullptr, kIntDefault},
    {"/opt/My-Tools/app -pid=7", "pid", false, "7", 7},
    {"/opt/My-Tools/app -pid=7", "Tools/app ", false, nullptr, kIntDefault},
    {"app --pid=3 -", "pid", false, "3", 3},
    // The text before the first dash is a piece of its own.
    {"pid=9 -x=1", "pid", false, "9", 9},
    // Names match exactly, blanks and letter case included.
    {"app -pid =5", "pid", false, nullptr, kIntDefault},
    {"app -PID=5", "pid", false, nullptr, kIntDefault},
    {"app -PID=5", "pid", true, "5", 5},
    // The first piece holding the name wins.
    {"app -pid=5 -pid=7", "pid", false, "5", 5},
    {"app -pid= -pid=7", "pid", false, "", kIntDefault},
    // Not a 32-bit integer.
    {"app -pid=abc", "pid", false, "abc", kIntDefault},
    {"app -pid=12abc", "pid", false, "12abc", kIntDefault},
    {"app -pid=2147483647", "pid", false, "2147483647", 2147483647},
    {"app -pid=2147483648", "pid", false, "2147483648", kIntDefault},
    {"", "pid", false, nullptr, kIntDefault},
};

class SwitchReader : public testing::TestWithParam<SwitchCase>
{};

TEST_P(SwitchReader, ReadsTheFirstMatchingPiece)
{
    const SwitchCase &c = GetParam();
    const QString line = QString::fromUtf8(c.commandLine);
    const QString name = QString::fromUtf8(c.name);
    const QString expected = c.text ? QString::fromUtf8(c.text) : kDefault;

    EXPECT_EQ(GF_GetParamValueFrom(line, name, kDefault, c.ignoreCase), expected);
    EXPECT_EQ(GF_GetParamValueIntFrom(line, name, kIntDefault, c.ignoreCase), c.number);
}

INSTANTIATE_TEST_SUITE_P(Pieces, SwitchReader, testing::ValuesIn(kCases));

TEST(SwitchReaderProcess, ReadsArgvJoinedByBlanks)
{
    std::array<char *, 4> argv{const_cast<char *>("/usr/bin/my-app"), const_cast<char *>("-pid=12"),
                               const_cast<char *>("-name=A B"), const_cast<char *>("-Ü=ö")};
    GF_SetCommandLine(static_cast<int>(argv.size()), argv.data());

    EXPECT_EQ(GF_CommandLine(), QStringLiteral("/usr/bin/my-app -pid=12 -name=A B -Ü=ö"));
    EXPECT_EQ(GF_GetParamValueInt(QStringLiteral("pid"), 0), 12);
    EXPECT_EQ(GF_GetParamValue(QStringLiteral("name"), QString()), QStringLiteral("A B"));
    EXPECT_EQ(GF_GetParamValue(QStringLiteral("Ü"), QString()), QStringLiteral("ö"));
    EXPECT_EQ(GF_GetParamValue(QStringLiteral("debug"), QStringLiteral("0")), QStringLiteral("0"));
}

TEST(RemoveChars, DropsOnlyListedCodesBelow256)
{
    EXPECT_EQ(GF_RemoveChars(QStringLiteral("a\"b\"\"c"), u"\""), QStringLiteral("abc"));
    EXPECT_EQ(GF_RemoveChars(QStringLiteral("a-b=c"), u"-="), QStringLiteral("abc"));
    // U+0122 and U+4E22 share their low byte with the double quote; they stay.
    EXPECT_EQ(GF_RemoveChars(QStringLiteral("\"\u0122\u4E22\""), u"\""),
              QStringLiteral("\u0122\u4E22"));
    // A character above 255 in the set is outside what the set can hold.
    EXPECT_EQ(GF_RemoveChars(QStringLiteral("x\u0122"), u"\u0122"), QStringLiteral("x\u0122"));
    EXPECT_EQ(GF_RemoveChars(QString(), u"\""), QString());
}

} // namespace
