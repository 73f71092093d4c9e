#pragma once
// Small text helpers shared by the programs: replace-all, the grouping of a code in blocks of
// three for display, blank removal, trimming, and outside text set apart for the screen. Pure
// functions, callable from any thread.

#include <QString>

// Every occurrence of oldPattern replaced by newPattern, scanning from the left; replaced text is
// not scanned again. An empty oldPattern leaves s as it is.
QString SF_StringReplace(const QString &s, const QString &oldPattern, const QString &newPattern,
                         bool ignoreCase);

// The code without blanks, in blocks of three characters joined by one blank:
// "123456789" -> "123 456 789", "1234" -> "123 4".
QString SF_FormatCode(const QString &code);

// S without any U+0020; tabs and other white space stay.
QString SF_RemoveSpaces(const QString &s);

// S without the characters of code 32 or below (blanks and control characters) at both ends.
QString SF_Trim(const QString &s);

// Outside text (a peer's id, a note, a file name) for the screen, where it stands beside the
// program's own words or other outside text: an isolated run (U+2068 ... U+2069) whose direction
// comes from its own first strong character, so that nothing in it (an override such as U+202E,
// an embedding, an isolate left open) turns the words after it around. A stray U+2069 in it gets
// an opener of its own and an isolate it leaves open is closed; each line of it is a run of its
// own. Only marks are put in: the text itself is unchanged. For display only: what is stored,
// sent, logged or measured stays without the marks. An empty text stays empty.
QString SF_Isolated(const QString &text);
