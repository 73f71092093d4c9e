/*
 * Maps the user's locale to a greeting index in three steps. UserMessagesLocale reads the first
 * non-empty of LC_ALL, LC_MESSAGES and LANG. LanguageAbbreviation reduces that locale to a
 * three-letter code through special cases and kAbbreviations. LanguageIndexFor then matches the
 * code's prefix against kCodes, and an unknown language ends as index 0.
 */
#include "trayagent/greeting.h"

#include "trayagent/globalconstants.h"

#include <array>
#include <utility>

namespace trayagent {

namespace {

// The languages that have a greeting of their own, by their ISO 639-1 code.
const std::array<std::pair<const char *, const char *>, 14> kAbbreviations = {{
    {"it", "ITA"},
    {"fr", "FRA"},
    {"de", "DEU"},
    {"pl", "PLK"},
    {"nl", "NLD"},
    {"ru", "RUS"},
    {"uk", "UKR"},
    {"ko", "KOR"},
    {"he", "HEB"},
    {"fa", "FAS"},
    {"es", "ESN"},
    {"tr", "TRK"},
    {"en", "ENU"},
    {"iw", "HEB"},
}};

// Codes are prefixes of the abbreviations: "IT" matches "ITA" and "ES" matches "ESN".
// LanguageIndexFor keeps the last table entry that matches.
const std::array<std::pair<const char *, int>, 17> kCodes = {{
    {"IT", 1},  {"FR", 2},  {"DE", 3},  {"PLK", 4},  {"NL", 5},  {"PTB", 6},
    {"PTG", 7}, {"RUS", 8}, {"UKR", 8}, {"KOR", 9},  {"CHT", 10}, {"CHS", 11},
    {"HEB", 12}, {"PER", 13}, {"FAS", 13}, {"ES", 14}, {"TR", 15},
}};

} // namespace

QString UserMessagesLocale()
{
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return value;
    }
    return {};
}

QString LanguageAbbreviation(const QString &posixLocale)
{
    // language[_territory][.codeset][@modifier]
    QString name = posixLocale.section(u'.', 0, 0).section(u'@', 0, 0);
    // The modifier is kept apart so that "zh_CN@Hant" still counts as traditional.
    const QString modifier = posixLocale.section(u'@', 1);
    const QString language = name.section(u'_', 0, 0).toLower();
    // For "pt_BR.UTF-8": name is "pt_BR", language "pt", territory "BR", giving "PTB".
    const QString territory = name.section(u'_', 1).toUpper();
    if (language == QLatin1String("pt"))
        return territory == QLatin1String("BR") ? QStringLiteral("PTB") : QStringLiteral("PTG");
    if (language == QLatin1String("zh")) {
        const bool traditional = territory == QLatin1String("TW") ||
                                 territory == QLatin1String("HK") ||
                                 territory == QLatin1String("MO") ||
                                 modifier.compare(QLatin1String("Hant"), Qt::CaseInsensitive) == 0;
        return traditional ? QStringLiteral("CHT") : QStringLiteral("CHS");
    }
    for (const auto &[code, abbreviation] : kAbbreviations) {
        if (language == QLatin1String(code))
            return QString::fromLatin1(abbreviation);
    }
    return {};
}

int LanguageIndexFor(const QString &abbreviation)
{
    const QString name = abbreviation.trimmed().toUpper();
    // Stays 0 when no code prefixes the name, as for the empty abbreviation of the "C" locale.
    int index = 0;
    for (const auto &[code, codeIndex] : kCodes) {
        if (name.startsWith(QLatin1String(code)))
            index = codeIndex;
    }
    return index;
}

int GF_GetOSLanguageIndex()
{
    return LanguageIndexFor(LanguageAbbreviation(UserMessagesLocale()));
}

QString GF_GetStartingMessage()
{
    const int index = GF_GetOSLanguageIndex();
    // Index 0 is the English greeting.
    return index >= 0 && index < int(GC_StartingMessages.size()) ? GC_StartingMessages[index]
                                                                 : GC_StartingMessages[0];
}

} // namespace trayagent
