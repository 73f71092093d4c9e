#pragma once
// The process-wide language table: one language file (ini text, sections and keys looked up
// ignoring letter case) loaded from GV_LangFolder + "Lang" + language, and the translation of
// message texts. A load builds a new table and swaps it in whole; a reader that holds the old
// one keeps it alive until it is done, so loads and lookups may run on any threads.

#include <QString>
#include <QStringList>

#include <atomic>

// Reading order given to line edits by the form translation; nothing sets it by default.
extern std::atomic<bool> GV_RightToLeft;

// (Re)loads the table from folder + "Lang" + language. When that file is missing, a file of
// the folder whose name matches it ignoring letter case is taken. A missing or unreadable
// file, and a language name holding a path separator, a NUL or "..", give one error line and
// an empty table.
void GF_LoadLanguageIniFromFile(const QString &language, const QString &folder);

// The load that the programs make at start-up, on window creation and after a language change:
// GF_LoadLanguageIniFromFile(GV_UILanguage, GV_LangFolder).
void GF_LoadCurrentLanguage();

// True once a table has been loaded (it may be empty).
bool LF_IsLanguageLoaded();

// The table's value of section/key, or defaultValue; every backquote becomes an apostrophe.
QString LF_ReadLangString(const QString &section, const QString &key, const QString &defaultValue);

// The translation of an English message (section "MESSAGES_STRINGS", key IniEncodeValue(text)),
// or the text itself; ini escapes undone, backquotes turned into apostrophes.
QString LF_TradStr(const QString &text);

// LF_TradStr, then "@n" (n counted from 1, no leading zeros) replaced by params[n-1] in one
// left-to-right pass: the longest number that names a parameter is taken ("@10" is parameter 10
// when there are ten or more), and inserted text is never searched for placeholders again.
QString LF_TradStrParams(const QString &text, const QStringList &params);
// LF_TradStrParams for the screen: each parameter an isolated run (SF_Isolated), so that outside
// text filled in cannot turn the sentence's own words around. The same text with marks put in.
QString LF_TradStrParamsShown(const QString &text, const QStringList &params);
