/*
 * Checks the transfer monitor's text helpers: how a byte count reads as KB, MB or GB under a given
 * locale, and how a long path is cut to a head, ".." and a tail, with an on-screen form that sets
 * each end apart. It also covers two smaller string helpers. The size and path cases are tables of
 * parameters, and each row is checked on its own.
 */
#include "foundation/strutils.h"
#include "support/qtprinters.h"
#include "transfermon/filetext.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace transfermon {
namespace {

struct SizeCase
{
    std::int64_t bytes;
    const char *text;
};

class FormatFileSizeTest : public ::testing::TestWithParam<SizeCase>
{};

TEST_P(FormatFileSizeTest, ReadsAsDesigned)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(GF_FormatFileSize(GetParam().bytes, english), QString::fromUtf8(GetParam().text));
}

// Kilobytes round up: 1025 bytes is 1.001 KB and reads 2 KB, and 400000 is 390.6 KB and reads 391
// KB. Units switch at exactly 1048576 and 1073741824 bytes, so 1048575 still reads 1,024 KB and
// 1073741823 reads 1024 MB. Zero and negative sizes both read 0KB, without the space.
INSTANTIATE_TEST_SUITE_P(
    Sizes, FormatFileSizeTest,
    ::testing::Values(SizeCase{0, "0KB"}, SizeCase{-5, "0KB"}, SizeCase{1, "1 KB"},
                      SizeCase{500, "1 KB"}, SizeCase{1024, "1 KB"}, SizeCase{1025, "2 KB"},
                      SizeCase{400000, "391 KB"}, SizeCase{1000000, "977 KB"},
                      SizeCase{1048575, "1,024 KB"}, SizeCase{1048576, "1 MB"},
                      SizeCase{5000000, "5 MB"}, SizeCase{1073741823, "1024 MB"},
                      SizeCase{1073741824, "1 GB"}, SizeCase{2000000000, "2 GB"},
                      SizeCase{3000000000, "3 GB"}, SizeCase{3221225472, "3 GB"},
                      SizeCase{1610612736, "2 GB"}, SizeCase{INT64_C(5497558138880), "5120 GB"}));

// Only kilobytes show grouping: the German locale groups with a dot, and the C locale does not
// group at all.
TEST(FormatFileSize, GroupsKilobytesAsTheLocaleDoes)
{
    EXPECT_EQ(GF_FormatFileSize(1048575, QLocale(QLocale::German, QLocale::Germany)),
              QStringLiteral("1.024 KB"));
    EXPECT_EQ(GF_FormatFileSize(1048575, QLocale::c()), QStringLiteral("1024 KB"));
}

struct PathCase
{
    const char *path;
    const char *shown;
};

class ShortenPathTest : public ::testing::TestWithParam<PathCase>
{};

TEST_P(ShortenPathTest, KeepsHeadAndTail)
{
    const QString path = QString::fromUtf8(GetParam().path);
    // With a limit of 32, a longer path keeps its first 8 and last 24 UTF-16 units around "..", 34
    // units in all. A path of 32 units or fewer comes back whole.
    EXPECT_EQ(GF_ShortenPath(path, 32), QString::fromUtf8(GetParam().shown));
    // On screen the same text, with its ends set apart by marks.
    EXPECT_EQ(GF_ShortenPathShown(path, 32).remove(QChar(0x2068)).remove(QChar(0x2069)),
              QString::fromUtf8(GetParam().shown));
}

// In the doubled-backslash row the last 24 units are "\quarterly\\summary.xlsx", which collapse to
// "\quarterly\summary.xlsx" after the head "C:\Data\".
INSTANTIATE_TEST_SUITE_P(
    Paths, ShortenPathTest,
    ::testing::Values(PathCase{"", ""}, PathCase{"C:\\short.txt", "C:\\short.txt"},
                      // exactly 32 characters stay as they are
                      PathCase{"C:\\Data\\abcdefghijklmnopqrst.txt",
                               "C:\\Data\\abcdefghijklmnopqrst.txt"},
                      PathCase{"C:\\Data\\Projects\\Reports\\2024\\quarterly-summary.xlsx",
                               "C:\\Data\\..4\\quarterly-summary.xlsx"},
                      PathCase{"\\\\server\\share\\department\\archive\\old\\budget-plan.xlsx",
                               "\\\\server..ive\\old\\budget-plan.xlsx"},
                      PathCase{"/home/user/Documents/projects/2024/quarterly-summary.xlsx",
                               "/home/us..4/quarterly-summary.xlsx"},
                      // a doubled backslash in the kept tail is collapsed
                      PathCase{"C:\\Data\\\\Projects\\Reports\\2024\\quarterly\\\\summary.xlsx",
                               "C:\\Data\\..\\quarterly\\summary.xlsx"}));

TEST(ShortenPath, OnScreenEachEndIsARunOfItsOwn)
{
    // The head is "/home/u" plus U+202E, 8 units, and the tail is the last 24. Only the shown form
    // wraps each end. A path short enough to stay whole comes back unmarked, even with an override
    // in it.
    const QString tail = QStringLiteral("4/quarterly-summary.xlsx");
    // An override in the head ends before "..": it cannot turn the tail around.
    const QString path = QStringLiteral("/home/u\u202Eser/Documents/projects/202") + tail;
    EXPECT_EQ(GF_ShortenPathShown(path, 32),
              SF_Isolated(QStringLiteral("/home/u\u202E")) + ".." + SF_Isolated(tail));
    EXPECT_EQ(GF_ShortenPath(path, 32), QStringLiteral("/home/u\u202E..") + tail);
    const QString fits = QStringLiteral("C:\\a\u202Eb.txt");
    EXPECT_EQ(GF_ShortenPathShown(fits, 32), fits);
}

TEST(ShortenPath, FileNamesCountInUtf16Units)
{
    // 44 units of input are cut to 8 + 2 + 24 = 34, so each accented letter counts as one unit.
    const QString path = QString(40, QChar(0x00E9)) + QStringLiteral(".txt");
    const QString shown = GF_ShortenPath(path, 32);
    EXPECT_EQ(shown.size(), 34);
    EXPECT_TRUE(shown.endsWith(QStringLiteral(".txt")));
}

TEST(RightStr, LastCharactersOrAll)
{
    EXPECT_EQ(GF_RightStr(QStringLiteral("abcdef"), 2), QStringLiteral("ef"));
    EXPECT_EQ(GF_RightStr(QStringLiteral("ab"), 5), QStringLiteral("ab"));
    EXPECT_EQ(GF_RightStr(QStringLiteral("ab"), 0), QString());
}

TEST(CollapseBackslashes, PairsBecomeOneLeadingPairStays)
{
    const struct
    {
        const char *in;
        const char *out;
    } cases[] = {
        {"C:\\\\Data\\\\file.txt", "C:\\Data\\file.txt"},
        {"\\\\server\\\\share", "\\\\server\\share"},
        {"\\\\\\\\server", "\\\\\\server"}, // four leading: the first pair stays, then one
        {"a\\\\\\\\b", "a\\\\b"},           // four in a row become two
        {"a\\\\\\b", "a\\\\b"},             // three: one pair collapses, one stays
        {"plain/path", "plain/path"},
    };
    // Pairs are taken from the left. A leading pair stays as it is, and only pairs after it
    // collapse.
    for (const auto &c : cases) {
        EXPECT_EQ(GF_CollapseBackslashes(QString::fromUtf8(c.in)), QString::fromUtf8(c.out))
            << c.in;
    }
}

} // namespace
} // namespace transfermon
