/*
 * Tests the long-text helpers. CapIncomingText trims incoming text to MaxIncomingTextLength code
 * units without splitting a surrogate pair. WithBreakHints puts BreakHint between the characters
 * of runs longer than MaxUnbrokenRun so a line breaker can wrap them. UnhintedOffset maps a
 * position in the hinted text back to the original text. Hints strips the inserted hints so a
 * result can be compared with its input.
 */
#include "talkpane/longtext.h"

#include <QStringList>
#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

using namespace talkpane;

namespace {

QString Hints(const QString &text)
{
    // The copy is needed because remove works in place on its string.
    return QString(text).remove(BreakHint);
}

TEST(CapIncomingText, CutsOnlyWhatIsTooLongAndNeverHalfACharacter)
{
    // Take MaxIncomingTextLength-1 x's plus this pair: that is one unit too long, and cutting at
    // the limit would keep a lone high surrogate, so the whole pair goes and
    // MaxIncomingTextLength-1 units remain. With MaxIncomingTextLength-2 x's, the pair and a y,
    // the cut falls after the pair and keeps it whole.
    const QString pair = QStringLiteral("\U0001F600"); // two code units
    const struct
    {
        QString text;
        qsizetype length; // after the cap
    } cases[] = {
        {QString(), 0},
        {QString(MaxIncomingTextLength, u'x'), MaxIncomingTextLength},
        {QString(MaxIncomingTextLength + 1, u'x'), MaxIncomingTextLength},
        {QString(1024 * 1024, u'x'), MaxIncomingTextLength},
        {QString(MaxIncomingTextLength - 1, u'x') + pair, MaxIncomingTextLength - 1},
        {QString(MaxIncomingTextLength - 2, u'x') + pair + u'y', MaxIncomingTextLength},
    };
    for (const auto &[text, length] : cases) {
        QString capped = text;
        // The return value is true only when something was cut.
        EXPECT_EQ(CapIncomingText(capped), text.size() > MaxIncomingTextLength) << text.size();
        EXPECT_EQ(capped.size(), length) << text.size();
        EXPECT_TRUE(text.startsWith(capped));
        // The kept text must never end in the first half of a pair.
        EXPECT_FALSE(!capped.isEmpty() && capped.back().isHighSurrogate()) << text.size();
    }
}

TEST(WithBreakHints, LeavesWordsAndShortRunsAlone)
{
    const QString longWords = QStringList(200, QStringLiteral("ordinary")).join(u' ');
    const QString longHyphened = QStringList(200, QStringLiteral("ab")).join(u'-');
    // A run of exactly MaxUnbrokenRun gets no hints. Hyphens, spaces and emoji already give the
    // line breaker places to break, so longer texts made of them stay unchanged too.
    const QString emoji = QStringLiteral("\U0001F600").repeated(MaxUnbrokenRun); // break anywhere
    const QString spaced = QString(MaxUnbrokenRun, u'x') + QString(MaxUnbrokenRun, u' ') + u'y';
    for (const QString &text :
         {QString(), QStringLiteral("hello world"), QString(MaxUnbrokenRun, u'x'), longWords,
          longHyphened, emoji, spaced})
        EXPECT_EQ(WithBreakHints(text), text) << text.left(40).toStdString();
}

TEST(WithBreakHints, BreaksALongRunAfterEachCharacterOnly)
{
    const QString word(MaxUnbrokenRun + 1, u'x');
    const QString text = QStringLiteral("say ") + word + QStringLiteral(" twice");
    const QString hinted = WithBreakHints(text);
    EXPECT_EQ(Hints(hinted), text);
    // A run of N characters gets N-1 hints, one between each neighbouring pair. No hint goes
    // before its first character or after its last, so the spaces around the run stay untouched.
    EXPECT_EQ(hinted.count(BreakHint), word.size() - 1);
    EXPECT_TRUE(hinted.startsWith(QStringLiteral("say x") + BreakHint + u'x'));
    EXPECT_TRUE(hinted.endsWith(QStringLiteral("x twice")));
}

TEST(WithBreakHints, KeepsCharactersThatBelongTogether)
{
    // Each cluster: a letter outside the basic plane (a surrogate pair), a letter with two
    // combining marks.
    const QStringList clusters = {
        QStringLiteral("\U0001D400"),
        QStringLiteral("e\u0301\u0323"),
    };
    for (const QString &cluster : clusters) {
        // The repeat count is chosen so the run's length in code units exceeds MaxUnbrokenRun. For
        // example, a three-unit cluster is repeated MaxUnbrokenRun/3+2 times. Hints may fall only
        // between whole clusters.
        const int repeat = int(MaxUnbrokenRun / cluster.size()) + 2;
        const QString text = cluster.repeated(repeat);
        const QString hinted = WithBreakHints(text);
        EXPECT_EQ(hinted, QStringList(repeat, cluster).join(BreakHint)) << cluster.toStdString();
    }
}

TEST(WithBreakHints, GivesEveryLongRunABreakOpportunityEveryFewCharacters)
{
    // The punctuation joins the two long runs, so no space separates them.
    const QString text = QString(1000, u'a') + QStringLiteral("/?=&") + QString(3000, u'b');
    const QString hinted = WithBreakHints(text);
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, hinted);
    qsizetype previous = 0;
    qsizetype longest = 0;
    // The loop measures the widest gap between neighbouring line-break positions. It ends when no
    // further boundary is found.
    for (qsizetype b = breaks.toNextBoundary(); b > 0; b = breaks.toNextBoundary()) {
        longest = std::max(longest, b - previous);
        previous = b;
    }
    EXPECT_EQ(previous, hinted.size());
    EXPECT_LE(longest, 2 * 2); // one character and its hint, or a short run's piece
    EXPECT_EQ(Hints(hinted), text);
}

TEST(UnhintedOffset, MapsEveryPositionBack)
{
    // The original holds a hintable run plus a zero-width space of its own.
    const QString original = QStringLiteral("ab ") + QString(MaxUnbrokenRun + 5, u'c') +
                             QStringLiteral(" \u200Bd"); // a peer's own zero-width space too
    const QString hinted = WithBreakHints(original);
    ASSERT_NE(hinted, original);
    // Every position in the hinted text is checked, including its end. After hints are removed,
    // the text before it must equal the original's text before the mapped offset.
    for (qsizetype h = 0; h <= hinted.size(); ++h) {
        const qsizetype o = UnhintedOffset(hinted, original, h);
        // The text before the position is the original's text before its image.
        EXPECT_EQ(Hints(hinted.left(h)), Hints(original.left(o))) << h;
    }
    EXPECT_EQ(UnhintedOffset(hinted, original, hinted.size()), original.size());
    // Text without hints maps each position onto itself.
    EXPECT_EQ(UnhintedOffset(original, original, 2), 2);
}

} // namespace
