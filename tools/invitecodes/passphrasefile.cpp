/*
 * Writes each key and phrase into the passphrases section of passphrases.ini, inside a subfolder
 * created below the given data folder.
 */
#include "tools/invitecodes/passphrasefile.h"

#include "foundation/ini.h"

#include <QDir>

namespace invitecodes {

bool WritePassPhraseFile(const QString &programDataFolder,
                         const QList<std::pair<QString, QString>> &phrases)
{
    const QString folder = QDir(programDataFolder).filePath(QStringLiteral("CorvaneRemote"));
    if (!QDir().mkpath(folder))
        return false;
    // Stops at the first write that fails, and pairs written before it stay written; an empty list
    // returns true.
    for (const auto &[key, phrase] : phrases) {
        if (!IniWriteString(folder + QStringLiteral("/passphrases.ini"),
                            QStringLiteral("passphrases"), key, phrase, true))
            return false;
    }
    return true;
}

} // namespace invitecodes
