#include "platform/ipc/lineframer.h"
#include "support/qtprinters.h"

#include <gtest/gtest.h>
#include <ostream>

using platform::LineFramer;

namespace {

// Bytes that arrive in pieces, without line splitting: the texts handed on must join to the
// text of the bytes in one piece, whatever the cuts.
struct ArrivalCase
{
    const char *name;
    QList<QByteArray> pieces;
};

void PrintTo(const ArrivalCase &c, std::ostream *os)
{
    *os << c.name;
}

class UnsplitArrivalsTest : public testing::TestWithParam<ArrivalCase>
{};

TEST_P(UnsplitArrivalsTest, JoinToTheWholeText)
{
    LineFramer framer(false);
    QString joined;
    QByteArray whole;
    for (const QByteArray &piece : GetParam().pieces) {
        joined += framer.feed(piece).join(QString());
        whole += piece;
    }
    EXPECT_EQ(joined, QString::fromUtf8(whole));
    EXPECT_EQ(framer.buffered(), 0);
}

const ArrivalCase kArrivalCases[] = {
    {"CharacterSplit", {"x\xC3", "\xA9y"}},
    {"FourByteCharacterSplitThrice", {"\xF0", "\x9F", "\x98", "\x80!"}},
    // A sequence that breaks off at the cut: the bytes after it are text of their own.
    {"BrokenSequenceBeforeLineEnd", {"\xC4", "\n "}},
    {"BrokenSequenceBeforeCharacter", {"\xC4", "\xC4\x80"}},
    {"BrokenThreeByteSequence", {"\xE2\x82", "xy"}},
    {"BrokenSequenceCutTwice", {"\xF0\x9F", "\x98", "x"}},
    {"SequenceBrokenByALeadByteAtTheCut", {"\xF3\xFF", "x"}},
    {"RunOfBrokenLeadBytes", {"\xC4", "\xC4\xE2", "\xC4", "\x80x"}},
};

INSTANTIATE_TEST_SUITE_P(Table, UnsplitArrivalsTest, testing::ValuesIn(kArrivalCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
