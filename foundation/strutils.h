#pragma once
// Small text helpers shared by the programs: replace-all, the grouping of a code in blocks of
// three for display, blank removal and trimming. Pure functions, callable from any thread.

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
