#pragma once
// Invitation codes as the master makes them, for the demo master, the tests and the benchmarks
// (the programs themselves only decrypt): UTF-16LE text encrypted with AES-128-CBC, an all-zero
// IV and PKCS #7 padding under the key of a pass phrase, as Base64. Any thread.

#include <QDateTime>
#include <QString>

namespace invitecodes {

// The Base64 ciphertext of plain; empty when the cryptographic library fails.
QString EncryptText(const QString &plain, const QString &passPhrase);

// A code whose plaintext starts with the expiry in UTC as yyyyMMddhhmmss, then tail.
QString MakeCode(const QDateTime &expiry, const QString &passPhrase,
                 const QString &tail = QStringLiteral("|demo"));

} // namespace invitecodes
