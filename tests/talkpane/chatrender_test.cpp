#include "talkpane/chatlog.h"
#include "talkpane/chatrender.h"

#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace talkpane;

namespace {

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
    void render(TChatLog &into, const TChatMessage &m, TChatMsgType kind)
    {
        RenderChatMessage(into, m, kind, state, ctx);
    }
    void render(const TChatMessage &m, TChatMsgType kind) { render(log, m, kind); }

    QTextBlock block(int n) const { return log.document()->findBlockByNumber(n); }

    TRenderContext ctx{Me, QDateTime(QDate(2024, 3, 5), QTime(18, 0)),
                       QLocale(QLocale::English, QLocale::UnitedKingdom)};
    TLastMessageState state;
    TChatLog log{1};
    const QString day = QStringLiteral("_________  Tue 5 March  _________");
};

TEST_F(RenderTest, OwnMessagesInOneMinuteShareTheirHeader)
{
    render(message(Me, "one", QTime(14, 7, 1)), TChatMsgType::RTC_MSG_SELF);
    render(message(Me, "two", QTime(14, 7, 50)), TChatMsgType::RTC_MSG_SELF);
    render(message(Me, "three", QTime(14, 8, 2)), TChatMsgType::RTC_MSG_SELF);
    EXPECT_EQ(log.lines(),
              QStringList({day, " ", "me - 14:07 - ", "one", "two", " - 14:08 - ", "three"}));
    EXPECT_EQ(block(0).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(block(2).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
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
    EXPECT_EQ(log.lines(), QStringList({day, " ", "123 456 789 - 14:07 -", "a", "",
                                        "14:07   111 222 has joined in chat", "",
                                        "123 456 789 - 14:07 -", "b"}));
    EXPECT_EQ(block(5).charFormat().foreground().color(), QColor(107, 168, 0));
}

TEST_F(RenderTest, LeaveNoticeIsRed)
{
    render(message("", "x has left chat", QTime(9, 5)), TChatMsgType::RTC_MSG_LOGOUT);
    ASSERT_EQ(log.lines().size(), 5);
    EXPECT_EQ(block(3).text(), "09:05   x has left chat");
    EXPECT_EQ(block(3).charFormat().foreground().color(), QColor(250, 54, 33));
}

TEST_F(RenderTest, DayHeaderOncePerLogAndNeverForAnotherDay)
{
    render(message(Peer, "old", QTime(23, 0), QDate(2024, 3, 4)), TChatMsgType::RTC_MSG_FRIEND);
    EXPECT_FALSE(log.containsText(day));
    render(message(Peer, "new", QTime(9, 0)), TChatMsgType::RTC_MSG_FRIEND);
    render(message(Peer, "again", QTime(9, 1)), TChatMsgType::RTC_MSG_FRIEND);
    EXPECT_EQ(log.lines().count(day), 1);

    // The state is the window's, the day header the log's: a second room gets its own.
    TChatLog other(2);
    render(other, message(Peer, "there", QTime(9, 1)), TChatMsgType::RTC_MSG_FRIEND);
    EXPECT_EQ(other.lines(), QStringList({day, " ", "there"}));
}

TEST_F(RenderTest, DayHeaderTypedByAPeerCounts)
{
    render(message(Peer, day.toLower(), QTime(9, 0), QDate(2024, 3, 4)),
           TChatMsgType::RTC_MSG_FRIEND);
    render(message(Peer, "today", QTime(9, 0)), TChatMsgType::RTC_MSG_FRIEND);
    EXPECT_FALSE(log.lines().contains(day));
}

TEST_F(RenderTest, ErrorAndNoneWriteNothingButTheState)
{
    render(message("x", "nothing", QTime(1, 0), QDate(2020, 1, 1)), TChatMsgType::RTC_MSG_ERROR);
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_EQ(state.lastUser, "x");
    EXPECT_EQ(state.lastType, TChatMsgType::RTC_MSG_ERROR);
}

} // namespace
