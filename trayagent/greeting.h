#pragma once
// The start-up greeting in the user's language. The language comes from the locale that names
// the messages' language (LC_ALL, else LC_MESSAGES, else LANG), turned into the three-letter
// abbreviation of the language ("ITA", "PTB", "CHS", ...) whose first letters pick one of
// sixteen greetings. Pure functions but for the environment read by GF_GetOSLanguageIndex.

#include <QString>

namespace trayagent {

// The locale name the messages follow, e.g. "it_IT.UTF-8"; empty when none is set.
QString UserMessagesLocale();
// "it_IT.UTF-8" -> "ITA", "pt_BR" -> "PTB", "zh_TW" -> "CHT", "C" -> "".
QString LanguageAbbreviation(const QString &posixLocale);
// 0 to 15 for an abbreviation: the codes' table, a later match winning.
int LanguageIndexFor(const QString &abbreviation);

int GF_GetOSLanguageIndex();
QString GF_GetStartingMessage();

} // namespace trayagent
