/*
 * Makes invitation codes. EncryptText turns the text into UTF-16LE bytes, encrypts them with
 * AES-128-CBC through OpenSSL's EVP calls under a key derived from the pass phrase, and returns
 * Base64. MakeCode puts the UTC expiry stamp in front of a tail and then encrypts.
 */
#include "tools/invitecodes/invitecodes.h"

#include "foundation/decryption.h"

#include <QtEndian>

#include <memory>
#include <openssl/evp.h>

namespace invitecodes {

QString EncryptText(const QString &plain, const QString &passPhrase)
{
    QByteArray bytes(plain.size() * 2, Qt::Uninitialized);
    // Writes two bytes per UTF-16 unit, little-endian whatever the host's byte order.
    qToLittleEndian<char16_t>(plain.utf16(), plain.size(), bytes.data());
    const TAes128Key key = DeriveAes128Key(passPhrase);
    const unsigned char iv[16] = {};
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(
        EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    // Leaves room for the one extra block that padding can add; for example, 10 characters give 20
    // bytes, and those give 32 bytes of ciphertext.
    QByteArray cipher(bytes.size() + 16, Qt::Uninitialized);
    int written = 0;
    int last = 0;
    auto *out = reinterpret_cast<unsigned char *>(cipher.data());
    // Any failing step, including allocating the context, yields an empty string, and the
    // unique_ptr frees the context on every path.
    if (!context ||
        EVP_EncryptInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv) != 1 ||
        EVP_EncryptUpdate(context.get(), out, &written,
                          reinterpret_cast<const unsigned char *>(bytes.constData()),
                          int(bytes.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), out + written, &last) != 1)
        return {};
    cipher.truncate(written + last);
    return QString::fromLatin1(cipher.toBase64());
}

QString MakeCode(const QDateTime &expiry, const QString &passPhrase, const QString &tail)
{
    return EncryptText(expiry.toUTC().toString(QStringLiteral("yyyyMMddhhmmss")) + tail,
                       passPhrase);
}

} // namespace invitecodes
