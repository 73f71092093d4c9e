// Decryption of the encrypted values (invitation codes, branding values).
//  - Any value with any pass phrase gives a text or "", and never throws through the safe call.
//  - Strict Base64 that decodes, encoded again, decodes to the same bytes.
//  - Any text encrypted the way the other side does it (AES-128-CBC, zero IV, PKCS #7, here with
//    libcrypto directly) decrypts to itself.
// Input: the pass phrase (a FuzzText), the value or the text, and (read from the end) which of
// the two it is.
#include "foundation/decryption.h"
#include "fuzzcheck.h"
#include "fuzzinput.h"

#include <QtEndian>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <openssl/evp.h>

namespace {

// What the encrypting side sends for text.
QString encrypt(const QString &text, const TAes128Key &key)
{
    QByteArray plain(text.size() * 2, Qt::Uninitialized);
    qToLittleEndian<char16_t>(text.utf16(), text.size(), plain.data());
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(
        EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    const unsigned char iv[16] = {};
    QByteArray cipher(plain.size() + 16, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(cipher.data());
    int written = 0;
    int last = 0;
    if (!context ||
        EVP_EncryptInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv) != 1 ||
        EVP_EncryptUpdate(context.get(), out, &written,
                          reinterpret_cast<const unsigned char *>(plain.constData()),
                          int(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), out + written, &last) != 1)
        FuzzFail("libcrypto encrypts", FuzzShow(text));
    cipher.truncate(written + last);
    return QString::fromLatin1(cipher.toBase64());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const bool roundTrip = input.ConsumeBool();
    const QString phrase = FuzzText(input, 32);
    const QString text = QString::fromUtf8(FuzzRest(input));

    if (roundTrip && !phrase.isEmpty()) {
        const QString value = encrypt(text, DeriveAes128Key(phrase));
        const QString plain = DecryptString(value, phrase);
        FUZZ_CHECK(plain == text, FuzzShow(plain) + QStringLiteral(" from ") + value +
                                      QStringLiteral(" of ") + FuzzShow(text));
        return 0;
    }
    DecryptStringSafe(text, phrase);
    if (const auto bytes = DecodeBase64ToBytes(text)) {
        const auto again = DecodeBase64ToBytes(QString::fromLatin1(bytes->toBase64()));
        FUZZ_CHECK(again && *again == *bytes, FuzzShow(text));
    }
    return 0;
}
