#include "trayagent/greeting.h"

#include "support/scopedenv.h"

#include <gtest/gtest.h>

using namespace trayagent;

namespace {

TEST(Greeting, ByTheUsersLanguage)
{
    const struct
    {
        const char *locale, *abbreviation, *greeting;
    } cases[] = {
        {"it_IT.UTF-8", "ITA", "Avvio applicazione"},
        {"fr_CA", "FRA", "Démarrage de l'application"},
        {"de_AT.UTF-8@euro", "DEU", "Anwendung starten"},
        {"pl_PL.UTF-8", "PLK", "Uruchamianie aplikacji"},
        {"nl_BE", "NLD", "Applicatie starten"},
        {"pt_BR.UTF-8", "PTB", "Iniciando aplicativo"},
        {"pt_PT.UTF-8", "PTG", "Iniciando aplicativo"},
        {"uk_UA.UTF-8", "UKR", "Starting application"},
        {"zh_CN.UTF-8", "CHS", "開始申請"},
        {"zh_TW.UTF-8", "CHT", "Starting application"},
        {"es_MX.UTF-8", "ESN", "Aplicación de inicio"},
        {"tr_TR.UTF-8", "TRK", "Uygulamayı başlatma"},
        {"en_US.UTF-8", "ENU", "Starting application"},
        {"C.UTF-8", "", "Starting application"},
        {"POSIX", "", "Starting application"},
        {"", "", "Starting application"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(LanguageAbbreviation(c.locale), QString::fromUtf8(c.abbreviation)) << c.locale;
        ScopedEnv all("LC_ALL", QByteArray(c.locale));
        EXPECT_EQ(GF_GetStartingMessage(), QString::fromUtf8(c.greeting)) << c.locale;
    }
}

TEST(Greeting, CodesMatchByTheirFirstLettersAndTheLaterWins)
{
    const struct
    {
        const char *abbreviation;
        int index;
    } cases[] = {{"ITA", 1}, {"it", 1}, {"FRB", 2}, {"PLK", 4}, {"PL", 0}, {"PTB", 6},
                 {"PTG", 7}, {"RUS", 8}, {"KOR", 9}, {"HEB", 12}, {"FAS", 13}, {"PER", 13},
                 {"ESN", 14}, {"TRK", 15}, {" chs ", 11}, {"XYZ", 0}, {"", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(LanguageIndexFor(c.abbreviation), c.index) << c.abbreviation;
}

TEST(Greeting, TheLocaleOfMessagesFollowsThePosixOrder)
{
    const struct
    {
        const char *all, *messages, *lang, *expected;
    } cases[] = {
        {"it_IT", "fr_FR", "de_DE", "it_IT"},
        {"", "fr_FR", "de_DE", "fr_FR"},
        {"", "", "de_DE", "de_DE"},
        {"", "", "", ""},
    };
    for (const auto &c : cases) {
        ScopedEnv all("LC_ALL", QByteArray(c.all));
        ScopedEnv messages("LC_MESSAGES", QByteArray(c.messages));
        ScopedEnv lang("LANG", QByteArray(c.lang));
        EXPECT_EQ(UserMessagesLocale(), QString::fromLatin1(c.expected));
    }
}

} // namespace
