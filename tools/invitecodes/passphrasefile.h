#pragma once
// Writes the pass phrase file that the programs read (foundation/passphrases.h) below a common
// data folder (what PROGRAMDATA names), each phrase escaped as the file keeps it: the demo
// master's and the tests' side of the setting. One thread at a time.

#include <QList>
#include <QString>

#include <utility>

namespace invitecodes {

// Keys and phrases, e.g. {{"invitation", "..."}}; creates CorvaneRemote/ when needed.
bool WritePassPhraseFile(const QString &programDataFolder,
                         const QList<std::pair<QString, QString>> &phrases);

} // namespace invitecodes
