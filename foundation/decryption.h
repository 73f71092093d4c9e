#pragma once
// Decryption of the values that reach the programs encrypted (invitation codes, branding
// values). The format is fixed by the side that encrypts them: Base64 text (standard alphabet,
// "=" padding) of AES-128-CBC ciphertext with an all-zero initialisation vector and PKCS #7
// padding; the key is the first 16 bytes of the SHA-256 digest of the pass phrase as UTF-16LE
// bytes, exactly as stored (the encrypting side does not normalise it, so neither do we); the
// plaintext is UTF-16LE text. Nothing here logs, and no state outlives a call: callable from
// any thread. The programs only decrypt; nothing here encrypts.

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

// The plaintext, or "" when anything fails. Never throws. This is what the programs call.
QString DecryptStringSafe(const QString &value, const QString &passPhrase);

// The plaintext; "" for an empty value (no cryptography is touched then) and for a value that
// does not decrypt (invalid Base64, wrong key, bad padding, a plaintext of an odd byte count).
// Throws std::invalid_argument for an empty pass phrase and std::runtime_error when the
// cryptographic library fails outside the decryption proper.
QString DecryptString(const QString &value, const QString &passPhrase);

// Strict Base64: only the standard alphabet, a length that is a multiple of four, and "=" only
// as one or two final padding characters. Nothing for anything else; no blanks or line breaks.
std::optional<QByteArray> DecodeBase64ToBytes(const QString &value);

// The AES-128 key of a pass phrase. Throws std::runtime_error when the digest fails.
using TAes128Key = std::array<unsigned char, 16>;
TAes128Key DeriveAes128Key(const QString &passPhrase);
