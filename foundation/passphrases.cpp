#include "foundation/passphrases.h"

#include "foundation/ini.h"
#include "foundation/processfunctions.h"
#include "foundation/writelog.h"

#include <QSet>

#include <mutex>

namespace {

// Keys whose absence was logged already: one line per key, however often it is asked for.
bool firstMissOf(const QString &key)
{
    static std::mutex lock;
    static QSet<QString> logged;
    std::lock_guard guard(lock);
    if (logged.contains(key))
        return false;
    logged.insert(key);
    return true;
}

} // namespace

QString GF_PassPhraseFile()
{
    return GF_GetCommonAppDataFolder() + QStringLiteral("CorvaneRemote/passphrases.ini");
}

std::optional<QString> GF_ReadPassPhrase(const QString &key)
{
    const QString file = GF_PassPhraseFile();
    // The phrases decide what the inbox trusts: a file another user could have written is not
    // read (IniReadString logs why).
    const QString phrase = IniReadString(file, QStringLiteral("passphrases"), key, QString(), true,
                                         platform::FileTrust::Owned);
    if (!phrase.isEmpty())
        return phrase;
    if (firstMissOf(key))
        GF_WriteLog(QStringLiteral("[UN_PassPhrases.GF_ReadPassPhrase] no pass phrase \"") + key +
                        QStringLiteral("\" in ") + file,
                    true);
    return std::nullopt;
}
