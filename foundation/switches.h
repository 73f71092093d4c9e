#pragma once
// The command-line switch reader. Switches are written as "-name=value"; the whole command line,
// program path included, is one text split at every "-", so a value may hold blanks but no "-"
// and no "="; double quotes are dropped and the value is trimmed. Names match exactly unless
// ignoreCase is set; the first piece with the name wins; a missing switch gives the default.
//
// GF_SetCommandLine is called once by main() before any other thread starts; the readers may
// then be called from any thread. The ...From variants read a given text and keep no state.

#include <QString>
#include <QStringView>

#include <cstdint>

// Stores argv joined by single blanks as the process's command-line text.
void GF_SetCommandLine(int argc, char **argv);
QString GF_CommandLine();

QString GF_GetParamValue(const QString &name, const QString &defaultValue, bool ignoreCase = false,
                         QChar pieceSeparator = u'-', QChar valueSeparator = u'=',
                         QChar removeChar = u'"');
std::int32_t GF_GetParamValueInt(const QString &name, std::int32_t defaultValue,
                                 bool ignoreCase = false, QChar pieceSeparator = u'-',
                                 QChar valueSeparator = u'=', QChar removeChar = u'"');

QString GF_GetParamValueFrom(const QString &commandLine, const QString &name,
                             const QString &defaultValue, bool ignoreCase = false,
                             QChar pieceSeparator = u'-', QChar valueSeparator = u'=',
                             QChar removeChar = u'"');
std::int32_t GF_GetParamValueIntFrom(const QString &commandLine, const QString &name,
                                     std::int32_t defaultValue, bool ignoreCase = false,
                                     QChar pieceSeparator = u'-', QChar valueSeparator = u'=',
                                     QChar removeChar = u'"');

// S without the characters listed in chars; only codes 0-255 of chars count, so a character
// above 255 in S is always kept.
QString GF_RemoveChars(const QString &s, QStringView chars);
