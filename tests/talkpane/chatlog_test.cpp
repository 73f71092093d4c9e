/*
 * Exercises the read-only chat log widget: paragraphs appended as literal text under the current
 * paragraph style, a list of kept lines with one per paragraph, a search over kept text that
 * ignores case, and copying. An appended line may have a shown form that differs from its kept one
 * by break hints inside long words or by isolate marks around an id. lines(), containsText and the
 * clipboard use the kept form, while the document holds the shown one. A subclass opens the
 * protected selection-to-clipboard path so tests can copy any document range.
 */
#include "foundation/strutils.h"
#include "talkpane/chatlog.h"
#include "talkpane/longtext.h"

#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>
#include <memory>

using namespace talkpane;

namespace {

// What the log puts on the clipboard, reachable from the test.
class CopyableLog : public TChatLog
{
public:
    using TChatLog::TChatLog;
    // Selects from..to by document position through the widget's own cursor, then asks QTextEdit
    // for that selection's clipboard data; the caller owns the returned object, hence the
    // unique_ptr.
    std::unique_ptr<QMimeData> copy(int from, int to)
    {
        QTextCursor c(document());
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        setTextCursor(c);
        return std::unique_ptr<QMimeData>(createMimeDataFromSelection());
    }
    QString copied(int from, int to) { return copy(from, to)->text(); }
};

class ChatLogTest : public testing::Test
{
protected:
    // Room key 7, read back through roomKey().
    CopyableLog log{7};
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
    // Style fields are alignment, point size, colour and bold; each line appended after it uses
    // this style until the style is set again.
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
    // The raw document text holds the markup as typed, while the HTML export escapes it, so no
    // live img or anchor element exists.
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
    // An empty line still makes its own paragraph, kept as "".
    log.appendLine("");
    log.appendLine("mine");
    ASSERT_EQ(log.lines(), QStringList({"header", "", "mine"}));

    const QTextBlock first = log.document()->begin();
    // Masked because the stored alignment can carry vertical flags as well.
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
    // The upper-case banner matches the mixed-case stored one because search folds case.
    EXPECT_TRUE(log.containsText("_________  TUE 5 MARCH  _________"));
    EXPECT_FALSE(log.containsText("Wed 6 March"));
}

} // namespace

namespace {

TEST_F(ChatLogTest, LongWordIsShownWithBreakHintsButKeptAsGiven)
{
    const QString word(1000, u'w');
    const QString first = QStringLiteral("a ") + word + QStringLiteral(" b");
    log.appendLine(first);
    // CR LF and U+2029 both end a paragraph, so this one call adds three lines.
    log.appendLine("next\r\nline\u2029last");
    EXPECT_EQ(log.lines(), QStringList({first, "next", "line", "last"}));
    EXPECT_EQ(log.document()->blockCount(), 4);
    const QString shown = log.document()->begin().text();
    // A run of 1000 letters gets one hint between each pair of neighbours: 999 hints.
    EXPECT_EQ(shown.count(BreakHint), word.size() - 1);
    // Found although the document holds hints and the case differs, since search runs on kept
    // text.
    EXPECT_TRUE(log.containsText(QStringLiteral("A ") + word));

    // characterCount includes the paragraph separator that always ends a QTextDocument; minus one
    // stops at the last real character.
    const int end = log.document()->characterCount() - 1;
    EXPECT_EQ(log.copied(0, end), first + "\nnext\nline\nlast");
    EXPECT_EQ(log.copied(2, 2 + 19), QString(10, u'w')); // ten letters and the nine hints between
    // The last three shown characters are "w b", then one position for the separator and four for
    // "next": eight positions, copied with a newline between.
    EXPECT_EQ(log.copied(shown.size() - 3, shown.size() + 5), "w b\nnext");
    // Text without hints is copied as before, formatting included.
    const int next = log.document()->findBlockByNumber(1).position();
    // A range with no hints: the copy is expected to still carry HTML.
    const std::unique_ptr<QMimeData> plain = log.copy(next, next + 4);
    EXPECT_EQ(plain->text(), "next");
    EXPECT_TRUE(plain->hasHtml());
}

TEST_F(ChatLogTest, MarkedLineIsShownWithItsMarksButKeptAndCopiedWithout)
{
    const QString id = QStringLiteral("12\u202E3");
    const QString kept = id + QStringLiteral(" - 14:07 -");
    const QString shown = SF_Isolated(id) + QStringLiteral(" - 14:07 -");
    log.appendLine(kept, shown);
    log.appendLine("plain");
    // Marks that are not the only difference: shown as kept.
    log.appendLine("a", "b\nc");
    EXPECT_EQ(log.lines(), QStringList({kept, "plain", "a"}));
    EXPECT_EQ(log.document()->begin().text(), shown);
    EXPECT_EQ(log.document()->lastBlock().text(), "a");
    EXPECT_TRUE(log.containsText(kept));

    const int end = log.document()->characterCount() - 1;
    EXPECT_EQ(log.copied(0, end), kept + "\nplain\na");
    // Position 1 is just after the opening isolate mark; the copy runs to the block's end and
    // comes out with neither mark.
    EXPECT_EQ(log.copied(1, shown.size()), kept); // from inside the run
    EXPECT_EQ(log.copied(shown.size() - 7, shown.size()), "14:07 -");
}

} // namespace
