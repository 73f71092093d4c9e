/*
 * Renders messages into chat logs through RenderChatMessage and checks the kept lines, the
 * paragraph styles and the shared last-message state. The state belongs to the window and goes
 * into every call, so a sender header repeats only when the sender or minute changes, even across
 * logs. The day banner appears at most once per log, and only for messages dated on the render
 * context's day. A layout helper checks that an isolated peer id holding a right-to-left override
 * reverses only its own characters on screen.
 */
#include "foundation/strutils.h"
#include "talkpane/chatlog.h"
#include "talkpane/chatrender.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

using namespace talkpane;

namespace {

// The letters, digits, dashes and colons of a block's text in the order a line of it is drawn,
// left to right, laid out as the log lays out its blocks.
QString DrawnOrder(const QTextBlock &block)
{
    const QString text = block.text();
    // Lays the block out alone, with its font, its direction and the document's default option, as
    // the log does.
    QTextLayout layout(text, block.charFormat().font());
    QTextOption option = block.document()->defaultTextOption();
    option.setTextDirection(block.blockFormat().layoutDirection());
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // A width of 10000 keeps the whole text on one line, so x positions compare directly.
    line.setLineWidth(10000);
    layout.endLayout();
    QList<std::pair<qreal, QChar>> drawn;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!c.isLetterOrNumber() && c != u'-' && c != u':')
            continue;
        // The first glyph position of character i gives its x; characters with no glyph are
        // skipped.
        const QList<QGlyphRun> runs = line.glyphRuns(i, 1);
        if (!runs.isEmpty() && !runs.first().positions().isEmpty())
            drawn.append({runs.first().positions().first().x(), c});
    }
    // Sorting by x gives the left-to-right drawn order, whatever the logical order.
    std::sort(drawn.begin(), drawn.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    QString order;
    for (const auto &d : drawn)
        order += d.second;
    return order;
}

const QString Me = QStringLiteral("987654321");
const QString Peer = QStringLiteral("123456789");

// A log, the window's last-message state and a fixed clock: 5 March 2024, afternoon.
class RenderTest : public testing::Test
{
protected:
    TChatMessage message(const QString &sender, const QString &text, QTime at,
                         QDate day = QDate(2024, 3, 5))
    {
        TChatMessage m;
        m.SenderPeer = sender;
        m.Text = text;
        m.Time = QDateTime(day, at);
        return m;
    }
    void render(TChatLog &into, const TChatMessage &m, TChatMsgType kind, const QString &shown = {})
    {
        RenderChatMessage(into, m, kind, state, ctx, shown);
    }
    void render(const TChatMessage &m, TChatMsgType kind, const QString &shown = {})
    {
        render(log, m, kind, shown);
    }

    QTextBlock block(int n) const { return log.document()->findBlockByNumber(n); }

    // Clock at 18:00 on 5 March 2024 in UK English, so that day's messages get the "Tue 5 March"
    // banner.
    TRenderContext ctx{Me, QDateTime(QDate(2024, 3, 5), QTime(18, 0)),
                       QLocale(QLocale::English, QLocale::UnitedKingdom)};
    // One state for every render in a test, as one window holds it.
    TLastMessageState state;
    TChatLog log{1};
    const QString day = QStringLiteral("_________  Tue 5 March  _________");
};

TEST_F(RenderTest, OwnMessagesInOneMinuteShareTheirHeader)
{
    render(message(Me, "one", QTime(14, 7, 1)), TChatMsgType::RTC_MSG_SELF);
    render(message(Me, "two", QTime(14, 7, 50)), TChatMsgType::RTC_MSG_SELF);
    render(message(Me, "three", QTime(14, 8, 2)), TChatMsgType::RTC_MSG_SELF);
    // Banner, one-space spacer, own header, then "one" and "two" under it, since 14:07:01 and
    // 14:07:50 share a minute; 14:08:02 starts a header without "me".
    EXPECT_EQ(log.lines(),
              QStringList({day, " ", "me - 14:07 - ", "one", "two", " - 14:08 - ", "three"}));
    EXPECT_EQ(block(0).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(block(2).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // Own headers are grey and right-aligned; own text is 13 pt black.
    EXPECT_EQ(block(2).charFormat().foreground().color(), QColor(128, 128, 128));
    EXPECT_EQ(block(3).charFormat().fontPointSize(), 13);
    EXPECT_EQ(block(3).charFormat().foreground().color(), QColor(Qt::black));
    EXPECT_EQ(state.lastUser, Me);
    EXPECT_EQ(state.lastTime, "14:08");
}

TEST_F(RenderTest, PeerMessageIsOrangeBoldUnderItsGroupedId)
{
    render(message(Me, "hi", QTime(14, 7)), TChatMsgType::RTC_MSG_SELF);
    render(message(Peer, "hello", QTime(14, 7)), TChatMsgType::RTC_MSG_FRIEND);
    const QStringList lines = log.lines();
    // Banner, spacer, own header, "hi", peer header, "hello": the peer header follows the own text
    // with no blank line.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[4], "123 456 789 - 14:07 -");
    EXPECT_EQ(lines[5], "hello");
    EXPECT_EQ(block(4).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    const QTextCharFormat f = block(5).begin().fragment().charFormat();
    EXPECT_EQ(f.foreground().color(), QColor(244, 67, 12));
    EXPECT_EQ(f.fontWeight(), QFont::Bold);
}

TEST_F(RenderTest, NoticeBetweenMessagesBringsTheSenderHeaderBack)
{
    render(message(Peer, "a", QTime(14, 7)), TChatMsgType::RTC_MSG_FRIEND);
    render(message("", "111 222 has joined in chat", QTime(14, 7)), TChatMsgType::RTC_MSG_LOGIN);
    render(message(Peer, "b", QTime(14, 7)), TChatMsgType::RTC_MSG_FRIEND);
    // Empty lines set the notice apart, and it starts with its time and three spaces. Its empty
    // sender becomes the last user, so "b" gets its header again within the same minute.
    EXPECT_EQ(log.lines(), QStringList({day, " ", "123 456 789 - 14:07 -", "a", "",
                                        "14:07   111 222 has joined in chat", "",
                                        "123 456 789 - 14:07 -", "b"}));
    EXPECT_EQ(block(5).charFormat().foreground().color(), QColor(107, 168, 0));
}

TEST_F(RenderTest, LeaveNoticeIsRed)
{
    render(message("", "x has left chat", QTime(9, 5)), TChatMsgType::RTC_MSG_LOGOUT);
    // Banner, spacer, empty line, notice, empty line.
    ASSERT_EQ(log.lines().size(), 5);
    EXPECT_EQ(block(3).text(), "09:05   x has left chat");
    EXPECT_EQ(block(3).charFormat().foreground().color(), QColor(250, 54, 33));
}

TEST_F(RenderTest, DayHeaderOncePerLogAndNeverForAnotherDay)
{
    // Dated 4 March against a 5 March clock: no banner.
    render(message(Peer, "old", QTime(23, 0), QDate(2024, 3, 4)), TChatMsgType::RTC_MSG_FRIEND);
    EXPECT_FALSE(log.containsText(day));
    render(message(Peer, "new", QTime(9, 0)), TChatMsgType::RTC_MSG_FRIEND);
    render(message(Peer, "again", QTime(9, 1)), TChatMsgType::RTC_MSG_FRIEND);
    EXPECT_EQ(log.lines().count(day), 1);

    // The state is the window's, the day header the log's: a second room gets its own.
    TChatLog other(2);
    // The new log gets its own banner, but no sender header, since the shared state already holds
    // Peer at 09:01.
    render(other, message(Peer, "there", QTime(9, 1)), TChatMsgType::RTC_MSG_FRIEND);
    EXPECT_EQ(other.lines(), QStringList({day, " ", "there"}));
}

TEST_F(RenderTest, DayHeaderTypedByAPeerCounts)
{
    // A lowercase banner typed the day before matches under case folding, so no real banner is
    // added for today.
    render(message(Peer, day.toLower(), QTime(9, 0), QDate(2024, 3, 4)),
           TChatMsgType::RTC_MSG_FRIEND);
    render(message(Peer, "today", QTime(9, 0)), TChatMsgType::RTC_MSG_FRIEND);
    EXPECT_FALSE(log.lines().contains(day));
}

TEST_F(RenderTest, ErrorAndNoneWriteNothingButTheState)
{
    // The error kind writes no line yet records its sender and kind in the state.
    render(message("x", "nothing", QTime(1, 0), QDate(2020, 1, 1)), TChatMsgType::RTC_MSG_ERROR);
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_EQ(state.lastUser, "x");
    EXPECT_EQ(state.lastType, TChatMsgType::RTC_MSG_ERROR);
}

TEST_F(RenderTest, PeerIdIsAnIsolatedRunOnScreenOnly)
{
    const QString id = QStringLiteral("12\u202E3456");
    const QString grouped = QStringLiteral("12\u202E 345 6");
    render(message(id, "hi", QTime(14, 7)), TChatMsgType::RTC_MSG_FRIEND);
    const QString notice = grouped + QStringLiteral(" has joined in chat");
    // The shown form passed in wraps the grouped id in isolate marks; the kept line stays without
    // them.
    render(message("", notice, QTime(14, 8)), TChatMsgType::RTC_MSG_LOGIN,
           SF_Isolated(grouped) + QStringLiteral(" has joined in chat"));
    // Kept (saved, copied, searched) as it came; shown with the id set apart.
    EXPECT_EQ(log.lines(),
              QStringList({day, " ", grouped + " - 14:07 -", "hi", "", "14:08   " + notice, ""}));
    EXPECT_EQ(block(2).text(), SF_Isolated(grouped) + " - 14:07 -");
    EXPECT_EQ(block(5).text(),
              QStringLiteral("14:08   ") + SF_Isolated(grouped) + " has joined in chat");
    // The override turns the id's own characters around, never the header's words after it.
    EXPECT_EQ(DrawnOrder(block(2)), "126543-14:07-");
    EXPECT_TRUE(DrawnOrder(block(5)).endsWith("hasjoinedinchat"))
        << DrawnOrder(block(5)).toStdString();
}

} // namespace
