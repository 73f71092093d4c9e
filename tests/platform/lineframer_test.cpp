#include "platform/ipc/lineframer.h"
#include "support/qtprinters.h"

#include <QList>

#include <cstring>
#include <gtest/gtest.h>
#include <ostream>

using platform::LineFramer;

namespace {

QList<QByteArray> drain(LineFramer &framer)
{
    QList<QByteArray> pieces;
    QByteArray piece;
    while (framer.next(piece))
        pieces << piece;
    return pieces;
}

// Fed in pieces cut at every place, a stream gives the same lines as fed whole.
TEST(LineFramer, AnyCutGivesTheSameLines)
{
    const QByteArray stream = "{\"a\":\"\xC3\xA9\"}\r\nplain\n\r\n\nlast\r\r\npartial";
    const QList<QByteArray> expected = {"{\"a\":\"\xC3\xA9\"}", "plain", "", "", "last\r"};
    for (qsizetype cut = 0; cut <= stream.size(); ++cut) {
        for (qsizetype second = cut; second <= stream.size(); ++second) {
            LineFramer framer(true);
            QList<QByteArray> lines;
            framer.append(stream.first(cut));
            lines += drain(framer);
            framer.append(stream.sliced(cut, second - cut));
            lines += drain(framer);
            framer.append(stream.sliced(second));
            lines += drain(framer);
            ASSERT_EQ(lines, expected) << "cut at " << cut << " and " << second;
            EXPECT_EQ(framer.buffered(), 7);
        }
    }
}

// Without line ends every arrival goes on at once, except the start of a character whose rest
// has not come; broken sequences go on as they are.
TEST(LineFramer, WithoutLineEndsCharactersStayWhole)
{
    const struct
    {
        QList<QByteArray> arrivals;
        QList<QByteArray> pieces;
    } cases[] = {
        {{"ab\r\n"}, {"ab\r\n"}},
        {{"a\xC3", "\xA9"
                   "b"},
         {"a", "\xC3\xA9"
               "b"}},
        {{"\xF0\x9F", "\x98", "\x80!"}, {"\xF0\x9F\x98\x80!"}},
        {{"\xE2\x82\xAC"}, {"\xE2\x82\xAC"}},
        {{"x\x80\x80\x80\x80"}, {"x\x80\x80\x80\x80"}},
        {{"\xFF"}, {"\xFF"}},
        {{"\xC3"}, {}},
    };
    for (const auto &c : cases) {
        LineFramer framer(false);
        QList<QByteArray> pieces;
        for (const QByteArray &arrival : c.arrivals) {
            framer.append(arrival);
            pieces += drain(framer);
        }
        EXPECT_EQ(pieces, c.pieces) << c.arrivals.join("|").toHex(' ').toStdString();
    }
}

// Bytes that arrive in pieces, without line splitting: each piece read as text on its own, the
// texts join to the text of the bytes in one piece, whatever the cuts.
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
    for (const QByteArray &arrival : GetParam().pieces) {
        framer.append(arrival);
        for (const QByteArray &piece : drain(framer))
            joined += QString::fromUtf8(piece);
        whole += arrival;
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

TEST(LineFramer, ReadsStraightIntoItsBuffer)
{
    LineFramer framer(true);
    char *room = framer.reserve(100);
    std::memcpy(room, "one\ntw", 6);
    framer.commit(6);
    EXPECT_EQ(drain(framer), QList<QByteArray>{"one"});
    framer.reserve(10);
    framer.commit(0);
    framer.append("o\n");
    EXPECT_EQ(drain(framer), QList<QByteArray>{"two"});
    EXPECT_EQ(framer.buffered(), 0);
}

// A huge line is handed on whole; the memory it took goes back afterwards, not at the end of
// the connection.
TEST(LineFramer, HugeLineIsWholeAndItsMemoryGoesBack)
{
    LineFramer framer(true);
    const QByteArray chunk(4096, 'x');
    QByteArray line;
    for (int i = 0; i < 4096; ++i) { // 16 MiB
        framer.append(chunk);
        ASSERT_FALSE(framer.next(line));
    }
    framer.append("\r\nnext");
    ASSERT_TRUE(framer.next(line));
    EXPECT_EQ(line.size(), 4096 * 4096);
    line = QByteArray();
    EXPECT_FALSE(framer.next(line));
    EXPECT_EQ(framer.buffered(), 4);
    EXPECT_LT(framer.capacity(), 2 * 1024 * 1024);
}

} // namespace
