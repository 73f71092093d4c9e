/*
 * Checks a framer that takes text in arrivals cut anywhere and returns each whole top-level JSON
 * object as its exact text. Text outside objects comes back as garbage runs, open objects it gives
 * up come back as dropped, and an object past a size cap sets overflow. Most cases are table rows
 * of FramingCase, which ExpectFraming feeds to a fresh framer and then checks against the sum of
 * every result. The other tests drive a framer by hand to check an object held across arrivals,
 * shortened garbage reports, and a cap that stops the framer until clear() is called.
 */
#include "platform/ipc/jsonobjectframer.h"
#include "support/qtprinters.h"

#include <gtest/gtest.h>

namespace {

// One table row: the arrivals fed in order, and what all of their results together must give.
struct FramingCase
{
    const char *name;
    std::vector<const char *> arrivals;
    QStringList objects;
    // Only the number of garbage runs is checked, not their text, because garbage is reported
    // shortened.
    int garbageRuns = 0;
    QStringList dropped = {}; // the open objects given up, as reported
};

// Feeds every arrival of the case in turn to a new framer and checks all they gave together.
void ExpectFraming(const FramingCase &c)
{
    platform::JsonObjectFramer framer;
    QStringList objects;
    QStringList garbage;
    QStringList dropped;
    for (const char *arrival : c.arrivals) {
        const auto result = framer.feed(QString::fromUtf8(arrival));
        objects += result.objects;
        garbage += result.garbage;
        if (!result.dropped.isEmpty())
            dropped += result.dropped;
        // No row is expected to overflow a framer built without a cap argument.
        EXPECT_FALSE(result.overflow) << c.name;
    }
    EXPECT_EQ(objects, c.objects) << c.name;
    EXPECT_EQ(garbage.size(), c.garbageRuns) << c.name << ": " << garbage.join(u'|').toStdString();
    EXPECT_EQ(dropped, c.dropped) << c.name;
    // After every row nothing may be held: each open object has either come out whole or been
    // dropped, and trailing blanks are not kept.
    EXPECT_EQ(framer.buffered(), 0) << c.name;
}

TEST(JsonObjectFramer, CutsTheStreamIntoWholeObjects)
{
    // The expected objects are the exact text between the outer braces, so the blanks and CR LF
    // around them in the arrivals are not part of them.
    const QString a = QStringLiteral(R"({"command":"IAMTHIS","PeerID":"p"})");
    const QString b = QStringLiteral(R"({"command":"INFOCLPRD"})");
    // The rows cut objects right after "{", inside strings and between a backslash and the quote
    // it escapes, so string and escape state must carry over from one arrival to the next.
    const FramingCase cases[] = {
        {"one object", {R"({"command":"IAMTHIS","PeerID":"p"})"}, {a}},
        {"two in one arrival",
         {R"({"command":"IAMTHIS","PeerID":"p"}{"command":"INFOCLPRD"})"},
         {a, b}},
        {"CR LF and blanks between them",
         {"\r\n  {\"command\":\"IAMTHIS\",\"PeerID\":\"p\"}\r\n\t{\"command\":\"INFOCLPRD\"}\r\n"},
         {a, b}},
        {"one in two arrivals", {R"({"command":"IAMT)", R"(HIS","PeerID":"p"})"}, {a}},
        {"cut right after the opening brace", {"{", R"("command":"INFOCLPRD"})"}, {b}},
        {"one and a half, then the rest",
         {R"({"command":"INFOCLPRD"}{"command":"IAMTHIS",)", R"("PeerID":"p"})"},
         {b, a}},
        {"braces and brackets inside strings",
         {R"({"file":{"completepath":"C:\\}{[x]\"}","size":"1"}})"},
         {QStringLiteral(R"({"file":{"completepath":"C:\\}{[x]\"}","size":"1"}})")}},
        {"an escaped quote cut between backslash and quote",
         {R"({"a":"x\)", R"("}"})"},
         {QStringLiteral(R"({"a":"x\"}"})")}},
        {"an escaped backslash before the closing quote",
         {R"({"a":"x\\"})", R"({"command":"INFOCLPRD"})"},
         {QStringLiteral(R"({"a":"x\\"})"), b}},
        {"garbage before, between and after",
         {R"(hello {"command":"INFOCLPRD"} ]] {"command":"IAMTHIS","PeerID":"p"} tail)"},
         {b, a},
         3},
        {"an array at the top is not an object", {R"([1,2])"}, {}, 1},
        {"nothing but blanks", {" \r\n\t "}, {}},
    };
    // Each row gets its own framer, so state never leaks between rows.
    for (const FramingCase &c : cases)
        ExpectFraming(c);
}

// A peer writes each message in one go: an arrival that is whole objects on its own ends a
// message still open from before, which was malformed. Cut messages still come out whole.
TEST(JsonObjectFramer, AMessageThatNeverEndsCostsOnlyItself)
{
    // A Windows path ending in a backslash: the string never ends.
    const char *unterminated =
        R"({"command":"RECLFI","file":{"PeerID":"p","completepath":"C:\dir\","size":"1"}})";
    // What is reported is the start of it.
    const QString unterminatedStart =
        QStringLiteral(R"({"command":"RECLFI","file":{"PeerID":"p"...)");
    // The message texts a and b are each whole objects on their own, so an arrival made of only
    // one of them ends any object still open.
    const QString a = QStringLiteral(R"({"command":"IAMTHIS","PeerID":"p"})");
    const QString b = QStringLiteral(R"({"command":"INFOCLPRD"})");
    const QString reclfi = QStringLiteral(
        R"({"command":"RECLFI","file":{"PeerID":"p","completepath":"x","size":"1"}})");
    // In the dropped rows the open object is given up when the next fitting arrival comes. A long
    // dropped object is reported only by its start plus "...", while the short one in "a brace
    // missing" is reported in full. In the last four rows the later arrival, read alone, is not
    // whole objects, because it has an extra closing brace, an unclosed string, or a comma and
    // bracket, so it continues the open object.
    const FramingCase cases[] = {
        {"an unterminated string, then messages of their own",
         {unterminated, R"({"command":"INFOCLPRD"})", R"({"command":"INFOCLPRD"})"},
         {b, b},
         0,
         {unterminatedStart}},
        {"a brace missing",
         {R"({"command":"IAMTHIS","x":{"y":"1"})", R"({"command":"INFOCLPRD"})"},
         {b},
         0,
         {QStringLiteral(R"({"command":"IAMTHIS","x":{"y":"1"})")}},
        {"then blanks and two messages, the second cut",
         {unterminated, "\r\n {\"command\":\"INFOCLPRD\"}{\"command\":\"IAMT",
          R"(HIS","PeerID":"p"})"},
         {b, a},
         0,
         {unterminatedStart}},
        {"what follows in its own arrival goes with it",
         {R"({"command":"IAMTHIS","x":"C:\"}{"command":"INFOCLPRD"})",
          R"({"command":"INFOCLPRD"})"},
         {b},
         0,
         {QStringLiteral(R"({"command":"IAMTHIS","x":"C:\"}{"command...)")}},
        {"cut before an inner object",
         {R"({"command":"RECLFI","file":)", R"({"PeerID":"p","completepath":"x","size":"1"}})"},
         {reclfi}},
        {"cut before braces inside a string",
         {R"({"a":"x)", R"({y} {z}"})"},
         {QStringLiteral(R"({"a":"x{y} {z}"})")}},
        {"cut before an inner object followed by more",
         {R"({"a":[)", R"({"b":"1"},{"c":"2"}]})"},
         {QStringLiteral(R"({"a":[{"b":"1"},{"c":"2"}]})")}},
        {"cut twice", {R"({"command":"IAMT)", R"(HIS",)", R"("PeerID":"p"})"}, {a}},
    };
    for (const FramingCase &c : cases)
        ExpectFraming(c);
}

TEST(JsonObjectFramer, KeepsAnUnfinishedObjectAndCharactersBeyondLatin1)
{
    // The first feed ends inside a string, so nothing comes out and the partial text is held.
    platform::JsonObjectFramer framer;
    EXPECT_TRUE(framer.feed(QStringLiteral(u"{\"name\":\"été ")).objects.isEmpty());
    EXPECT_GT(framer.buffered(), 0);
    // Characters outside Latin-1 pass through unchanged, and the object held from the first feed
    // is completed by this one.
    const auto result = framer.feed(QStringLiteral(u"日本\"}"));
    EXPECT_EQ(result.objects, QStringList{QStringLiteral(u"{\"name\":\"été 日本\"}")});
}

TEST(JsonObjectFramer, GarbageIsReportedShortened)
{
    platform::JsonObjectFramer framer;
    // The 5000 'x' characters form one garbage run before the object; the report of that run stays
    // under 50 characters, while the object after it still comes out.
    const auto result = framer.feed(QString(5000, u'x') + QStringLiteral(R"({"a":"1"})"));
    ASSERT_EQ(result.garbage.size(), 1);
    EXPECT_LT(result.garbage.first().size(), 50);
    EXPECT_EQ(result.objects, QStringList{QStringLiteral(R"({"a":"1"})")});
}

TEST(JsonObjectFramer, AnObjectPastTheCapOverflowsAndStopsTheFramer)
{
    const struct
    {
        const char *name;
        std::vector<qsizetype> pieces; // sizes of the arrivals of one long string member
        bool overflow;
    } cases[] = {
        {"exactly the cap in one arrival", {100}, false},
        {"one past the cap in one arrival", {101}, true},
        {"past the cap over many arrivals", {40, 40, 40}, true},
        {"the cap reached over arrivals", {50, 50}, false},
    };
    for (const auto &c : cases) {
        // Cap of 100 characters for one object.
        platform::JsonObjectFramer framer(100);
        // {"a":" ... "} is 8 characters around the text.
        qsizetype total = 0;
        for (const qsizetype piece : c.pieces)
            total += piece;
        // The total length of the message is the sum of the pieces, and eight characters frame the
        // text. For example, {100} gives 92 'x' and exactly 100 characters, which is accepted.
        // {101} is one over the cap, and {40, 40, 40} makes 120.
        QString message =
            QStringLiteral(R"({"a":")") + QString(total - 8, u'x') + QStringLiteral(R"("})");
        platform::JsonObjectFramer::Result last;
        QStringList objects;
        qsizetype at = 0;
        for (const qsizetype piece : c.pieces) {
            // With {40, 40, 40}, 80 characters are held after two arrivals, which is still under
            // the cap, so overflow can first show on the third arrival.
            last = framer.feed(QStringView(message).sliced(at, piece));
            objects += last.objects;
            at += piece;
        }
        // Only the last result is checked, which for each row is where the cap is first reached or
        // passed.
        EXPECT_EQ(last.overflow, c.overflow) << c.name;
        EXPECT_EQ(objects.size(), c.overflow ? 0 : 1) << c.name;
        if (c.overflow) {
            // Nothing more is taken until the framer is cleared.
            EXPECT_TRUE(framer.feed(QStringLiteral(R"({"b":"1"})")).overflow) << c.name;
            // clear() resets the framer, and the same object then comes out normally.
            framer.clear();
            EXPECT_EQ(framer.feed(QStringLiteral(R"({"b":"1"})")).objects.size(), 1) << c.name;
        }
    }
}

} // namespace
