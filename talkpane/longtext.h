#pragma once
// Bounds on long text in the chat: the cap of one incoming message, and break hints that keep
// the layout of a long unbroken word linear. The text layout looks for a word's end before it
// breaks a word that does not fit a line anywhere, so a word of n characters costs it n*n; an
// invisible zero-width space after each character of such a word gives the same lines at the
// cost of ordinary words. Pure functions.

#include <QString>
#include <QStringView>

namespace talkpane {

// The most characters (UTF-16 code units) one incoming message may show.
inline constexpr qsizetype MaxIncomingTextLength = 64 * 1024;
// Runs without a break opportunity up to this length stay as they are: longer than anything
// the chat input accepts (255), short enough to cost the layout little.
inline constexpr qsizetype MaxUnbrokenRun = 256;
inline constexpr QChar BreakHint = QChar(0x200B); // zero-width space

// Cuts text to MaxIncomingTextLength characters, never inside a surrogate pair; true when it cut.
bool CapIncomingText(QString &text);

// text with a break hint between the characters (grapheme clusters) of every word longer than
// MaxUnbrokenRun that offers no break opportunity; other text unchanged.
QString WithBreakHints(const QString &text);

// Where a position in WithBreakHints(original), or in any text that is original with invisible
// characters put in (isolate marks too), falls in original.
qsizetype UnhintedOffset(QStringView hinted, QStringView original, qsizetype hintedOffset);

} // namespace talkpane
