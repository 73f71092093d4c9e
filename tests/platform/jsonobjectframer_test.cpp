#include "platform/ipc/jsonobjectframer.h"
#include "support/qtprinters.h"

#include <gtest/gtest.h>

namespace {

struct FramingCase
{
    const char *name;
    std::vector<const char *> arrivals;
    QStringList objects;
    int garbageRuns = 0;
};

// Every arrival fed in turn; the objects and garbage runs of all of them together.
platform::JsonObjectFramer::Result FeedAll(platform::JsonObjectFramer &framer,
                                           const std::vector<const char *> &arrivals)
{
    platform::JsonObjectFramer::Result all;
    for (const char *arrival : arrivals) {
        const auto result = framer.feed(QString::fromUtf8(arrival));
        all.objects += result.objects;
        all.garbage += result.garbage;
        all.overflow = result.overflow;
    }
    return all;
}

TEST(JsonObjectFramer, CutsTheStreamIntoWholeObjects)
{
    const QString a = QStringLiteral(R"({"command":"IAMTHIS","PeerID":"p"})");
    const QString b = QStringLiteral(R"({"command":"INFOCLPRD"})");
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
    for (const FramingCase &c : cases) {
        platform::JsonObjectFramer framer;
        const auto result = FeedAll(framer, c.arrivals);
        EXPECT_EQ(result.objects, c.objects) << c.name;
        EXPECT_EQ(result.garbage.size(), c.garbageRuns)
            << c.name << ": " << result.garbage.join(u'|').toStdString();
        EXPECT_FALSE(result.overflow) << c.name;
        EXPECT_EQ(framer.buffered(), 0) << c.name;
    }
}

TEST(JsonObjectFramer, KeepsAnUnfinishedObjectAndCharactersBeyondLatin1)
{
    platform::JsonObjectFramer framer;
    EXPECT_TRUE(framer.feed(QStringLiteral(u"{\"name\":\"été ")).objects.isEmpty());
    EXPECT_GT(framer.buffered(), 0);
    const auto result = framer.feed(QStringLiteral(u"日本\"}"));
    EXPECT_EQ(result.objects, QStringList{QStringLiteral(u"{\"name\":\"été 日本\"}")});
}

TEST(JsonObjectFramer, GarbageIsReportedShortened)
{
    platform::JsonObjectFramer framer;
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
        platform::JsonObjectFramer framer(100);
        // {"a":" ... "} is 8 characters around the text.
        qsizetype total = 0;
        for (const qsizetype piece : c.pieces)
            total += piece;
        QString message =
            QStringLiteral(R"({"a":")") + QString(total - 8, u'x') + QStringLiteral(R"("})");
        platform::JsonObjectFramer::Result last;
        QStringList objects;
        qsizetype at = 0;
        for (const qsizetype piece : c.pieces) {
            last = framer.feed(QStringView(message).sliced(at, piece));
            objects += last.objects;
            at += piece;
        }
        EXPECT_EQ(last.overflow, c.overflow) << c.name;
        EXPECT_EQ(objects.size(), c.overflow ? 0 : 1) << c.name;
        if (c.overflow) {
            // Nothing more is taken until the framer is cleared.
            EXPECT_TRUE(framer.feed(QStringLiteral(R"({"b":"1"})")).overflow) << c.name;
            framer.clear();
            EXPECT_EQ(framer.feed(QStringLiteral(R"({"b":"1"})")).objects.size(), 1) << c.name;
        }
    }
}

} // namespace
