/*
 * Caps incoming text, puts zero-width break hints into overlong runs that cannot break, and maps
 * positions in hinted text back to the original. WithBreakHints walks line-break opportunities
 * and, inside a run that is too long, grapheme boundaries, so a hint never splits a character
 * cluster.
 */
#include "talkpane/longtext.h"

#include <QTextBoundaryFinder>

namespace talkpane {

bool CapIncomingText(QString &text)
{
    if (text.size() <= MaxIncomingTextLength)
        return false;
    qsizetype end = MaxIncomingTextLength;
    // If the cut would leave a lone high surrogate at the end, one unit less is kept: 65535
    // instead of 65536.
    if (text.at(end - 1).isHighSurrogate())
        --end;
    text.truncate(end);
    return true;
}

QString WithBreakHints(const QString &text)
{
    if (text.size() <= MaxUnbrokenRun)
        return text;
    const QStringView all(text);
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    while (from < text.size()) {
        qsizetype to = breaks.toNextBoundary();
        // When there is no further boundary, the rest of the text is one last run.
        if (to <= from)
            to = text.size();
        // The spaces that end a run take no hints.
        qsizetype word = to;
        while (word > from && text.at(word - 1).isSpace())
            --word;
        if (word - from > MaxUnbrokenRun) {
            graphemes.setPosition(from);
            // A hint follows each grapheme of the word except its last, so none lands before the
            // trailing spaces or the next run.
            for (qsizetype g = graphemes.toNextBoundary(); g > from && g < word;
                 g = graphemes.toNextBoundary()) {
                out += all.sliced(from, g - from);
                out += BreakHint;
                from = g;
            }
        }
        out += all.sliced(from, to - from);
        from = to;
    }
    return out;
}

qsizetype UnhintedOffset(QStringView hinted, QStringView original, qsizetype hintedOffset)
{
    // The hinted text is the original with hints (or marks) put in: walk both, skipping what is
    // not in the original.
    qsizetype o = 0;
    // A hinted unit equal to the next original unit counts as original. Hinted "a", ZWSP, "b" with
    // offset 2 gives 1.
    for (qsizetype h = 0; h < hintedOffset && h < hinted.size() && o < original.size(); ++h) {
        if (hinted[h] == original[o])
            ++o;
    }
    return o;
}

} // namespace talkpane
