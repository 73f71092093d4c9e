#include "talkpane/chatlog.h"

#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace talkpane;

namespace {

class ChatLogTest : public testing::Test
{
protected:
    TChatLog log{7};
};

TEST_F(ChatLogTest, HostileTextStaysLiteral)
{
    const QStringList hostile = {
        "<b>bold</b><img src=x onerror=alert(1)>",
        "<a href=\"file:///etc/passwd\">link</a>",
        "&lt;escaped&gt; &amp;",
        "<!-- comment --><table><tr><td>cell</td></tr></table>",
        "line\nbreak", // a peer's line break stays inside its paragraph's text
    };
    log.setParagraphStyle({Qt::AlignLeft, 13, QColor(244, 67, 12), true});
    for (const QString &h : hostile)
        log.appendLine(h);
    QStringList want = hostile;
    EXPECT_EQ(log.lines().size(), hostile.size() + 1); // the line break made a paragraph
    const QString text = log.toPlainText();
    for (const QString &h : hostile)
        EXPECT_TRUE(text.contains(QString(h).replace(u'\n', QChar::ParagraphSeparator)) ||
                    text.contains(h))
            << h.toStdString();
    EXPECT_EQ(log.document()->allFormats().size() > 0, true);
    EXPECT_TRUE(log.document()->toRawText().contains("<img src=x"));
    EXPECT_FALSE(log.toHtml().contains("<img"));
    EXPECT_FALSE(log.toHtml().contains("<a href"));
}

TEST_F(ChatLogTest, ParagraphsCarryTheirStyle)
{
    EXPECT_TRUE(log.lines().isEmpty());
    log.setParagraphStyle({Qt::AlignHCenter, 11, Qt::black, false});
    log.appendLine("header");
    log.setParagraphStyle({Qt::AlignRight, 13, QColor(0, 168, 107), true});
    log.appendLine("");
    log.appendLine("mine");
    ASSERT_EQ(log.lines(), QStringList({"header", "", "mine"}));

    const QTextBlock first = log.document()->begin();
    EXPECT_EQ(first.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(first.charFormat().fontPointSize(), 11);
    const QTextBlock last = log.document()->lastBlock();
    EXPECT_EQ(last.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    const QTextCharFormat f = last.begin().fragment().charFormat();
    EXPECT_EQ(f.foreground().color(), QColor(0, 168, 107));
    EXPECT_EQ(f.fontWeight(), QFont::Bold);
    EXPECT_EQ(f.fontPointSize(), 13);
    EXPECT_TRUE(log.isReadOnly());
    EXPECT_EQ(log.roomKey(), 7);
}

TEST_F(ChatLogTest, ContainsIgnoresCase)
{
    log.appendLine("_________  Tue 5 March  _________");
    EXPECT_TRUE(log.containsText("_________  TUE 5 MARCH  _________"));
    EXPECT_FALSE(log.containsText("Wed 6 March"));
}

} // namespace
