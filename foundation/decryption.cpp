/*
 * Decrypts a value in three steps: strict Base64 decoding to ciphertext, AES-128-CBC with a key
 * cut from the pass phrase's SHA-256 digest, and reading the plaintext as UTF-16LE. Bad data gives
 * empty results, library failures throw, and DecryptStringSafe turns every throw into an empty
 * string.
 */
#include "foundation/decryption.h"

#include <QtEndian>

#include <memory>
#include <openssl/evp.h>
#include <stdexcept>

namespace {

constexpr std::array<unsigned char, 16> kZeroIv{};

bool isBase64Letter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
           c == u'+' || c == u'/';
}

// The UTF-16LE bytes of text, whatever the machine's byte order.
QByteArray utf16le(const QString &text)
{
    // Two bytes per UTF-16 unit: "ab" gives the four bytes 61 00 62 00.
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    qToLittleEndian<char16_t>(text.utf16(), text.size(), bytes.data());
    return bytes;
}

std::optional<QString> fromUtf16le(const QByteArray &bytes)
{
    // An odd byte count cannot be UTF-16 text, so such a plaintext is refused.
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    QString text(bytes.size() / 2, Qt::Uninitialized);
    qFromLittleEndian<char16_t>(bytes.constData(), text.size(), text.data());
    return text;
}

// The key is wiped when the call ends, however it ends.
struct KeyHolder
{
    explicit KeyHolder(const TAes128Key &derived)
        : key(derived)
    {}
    // Runs on every exit of DecryptString, return or throw alike, so this copy of the key is
    // overwritten.
    ~KeyHolder() { OPENSSL_cleanse(key.data(), key.size()); }
    KeyHolder(const KeyHolder &) = delete;
    KeyHolder &operator=(const KeyHolder &) = delete;
    TAes128Key key;
};

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// AES-128-CBC with the zero IV and PKCS #7 padding; nothing when the bytes do not decrypt.
std::optional<QByteArray> decryptAes128Cbc(const QByteArray &cipherText, const TAes128Key &key)
{
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context)
        throw std::runtime_error("no cipher context");
    if (EVP_DecryptInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key.data(), kZeroIv.data()) !=
        1)
        throw std::runtime_error("cipher set-up failed");
    // This check comes after the set-up, so a library failure still throws. CBC ciphertext is
    // whole 16-byte blocks, and empty input has no padding block to check.
    if (cipherText.isEmpty() || cipherText.size() % 16 != 0)
        return std::nullopt;
    QByteArray plain(cipherText.size() + 16, Qt::Uninitialized);
    int written = 0;
    int last = 0;
    auto *out = reinterpret_cast<unsigned char *>(plain.data());
    // The final call checks the PKCS #7 padding, which is where a wrong key usually shows.
    if (EVP_DecryptUpdate(context.get(), out, &written,
                          reinterpret_cast<const unsigned char *>(cipherText.constData()),
                          int(cipherText.size())) != 1 ||
        EVP_DecryptFinal_ex(context.get(), out + written, &last) != 1)
        return std::nullopt;
    // Keeps only the bytes written, dropping the padding and the spare room.
    plain.truncate(written + last);
    return plain;
}

} // namespace

std::optional<QByteArray> DecodeBase64ToBytes(const QString &value)
{
    const qsizetype size = value.size();
    if (size == 0)
        return QByteArray();
    if (size % 4 != 0)
        return std::nullopt;
    const auto *text = reinterpret_cast<const char16_t *>(value.utf16());
    // The size is at least four here, so both last characters exist; "QQ==" gives padding 2.
    const qsizetype padding = text[size - 1] != u'=' ? 0 : text[size - 2] != u'=' ? 1 : 2;
    // Prefilled with "=", so the padding positions, which the loop skips, keep their padding.
    QByteArray ascii(size, '=');
    char *out = ascii.data();
    for (qsizetype i = 0; i < size - padding; ++i) {
        if (!isBase64Letter(text[i]))
            return std::nullopt;
        out[i] = char(text[i]);
    }
    // "QQ==" gives a 3-byte buffer, which the decoder fills and the truncate below cuts to 1.
    QByteArray bytes(size / 4 * 3, Qt::Uninitialized);
    // EVP_DecodeBlock counts the padding as zero bytes: they are dropped after.
    const int decoded = EVP_DecodeBlock(reinterpret_cast<unsigned char *>(bytes.data()),
                                        reinterpret_cast<const unsigned char *>(ascii.constData()),
                                        int(ascii.size()));
    if (decoded != bytes.size())
        return std::nullopt;
    bytes.truncate(decoded - padding);
    return bytes;
}

TAes128Key DeriveAes128Key(const QString &passPhrase)
{
    const QByteArray bytes = utf16le(passPhrase);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestSize = 0;
    if (EVP_Digest(bytes.constData(), std::size_t(bytes.size()), digest, &digestSize, EVP_sha256(),
                   nullptr) != 1 ||
        digestSize < 16)
        throw std::runtime_error("SHA-256 of the pass phrase failed");
    TAes128Key key;
    std::copy_n(digest, key.size(), key.begin());
    OPENSSL_cleanse(digest, sizeof digest);
    return key;
}

QString DecryptString(const QString &value, const QString &passPhrase)
{
    // This check comes before the empty value, so an empty pass phrase throws even then.
    if (passPhrase.isEmpty())
        throw std::invalid_argument("empty pass phrase");
    if (value.isEmpty())
        return {};
    // The key is derived before the Base64 is decoded, so a digest is computed even when the value
    // is not Base64.
    const KeyHolder key(DeriveAes128Key(passPhrase));
    const std::optional<QByteArray> cipherText = DecodeBase64ToBytes(value);
    if (!cipherText)
        return {};
    const std::optional<QByteArray> bytes = decryptAes128Cbc(*cipherText, key.key);
    return bytes ? fromUtf16le(*bytes).value_or(QString()) : QString();
}

QString DecryptStringSafe(const QString &value, const QString &passPhrase)
{
    try {
        return DecryptString(value, passPhrase);
    } catch (...) {
        return {};
    }
}
