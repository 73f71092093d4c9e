#pragma once
// Writes the pass phrase file that the programs read (passphrases.h) below a common data folder
// (what PROGRAMDATA names), each phrase escaped as the file keeps it. Test thread only.

#include <QList>
#include <QString>

#include <utility>

// Keys and phrases, e.g. {{"invitation", "..."}}; creates CorvaneRemote/ when needed.
bool WritePassPhraseFile(const QString &programDataFolder,
                         const QList<std::pair<QString, QString>> &phrases);
