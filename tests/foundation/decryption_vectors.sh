#!/usr/bin/env bash
# Writes decryption_vectors.inc: values encrypted with the openssl, iconv and sha256sum command
# line tools, so the decryption tests check our code against a source that is not our code.
# The pass phrases are made up for the tests. Run it from anywhere:
#   bash tests/foundation/decryption_vectors.sh
set -euo pipefail
cd "$(dirname "$0")"

invitation='Tq7#Lm2!Zx9$Vb4&R'     # 17 characters: letters, digits, punctuation
branding='Grüne Wiese, kalt ok!'   # 21 characters: words, punctuation, one letter outside ASCII
# Characters that Unicode normalisation (NFC) replaces by others: the ohm sign U+2126, the
# angstrom sign U+212B and the CJK compatibility ideograph U+F900. The tools hash them as they are.
unnormalised=$'Tq7#\xe2\x84\xa6m2!\xe2\x84\xabx9$\xef\xa4\x80b4&R'

# The key: the first 16 bytes of SHA-256 over the phrase as UTF-16LE.
key() { printf '%s' "$1" | iconv -f UTF-8 -t UTF-16LE | sha256sum | cut -c1-32; }

# AES-128-CBC, zero IV, PKCS #7 padding, one line of Base64; stdin is the plaintext's bytes.
encrypt() {
    openssl enc -aes-128-cbc -K "$(key "$1")" -iv 00000000000000000000000000000000 -base64 -A
}

# The UTF-16LE text of a UTF-8 argument, encrypted.
encrypt_text() { printf '%s' "$2" | iconv -f UTF-8 -t UTF-16LE | encrypt "$1"; }

row() { printf '    {"%s", "%s", "%s"},\n' "$1" "$2" "$3"; }

{
    echo "// Made by decryption_vectors.sh; do not edit. Rows: what it is, the Base64 value, and"
    echo "// the UTF-8 plaintext it was made from."
    echo "struct Vector"
    echo "{"
    echo "    const char *what;"
    echo "    const char *value;"
    echo "    const char *plain;"
    echo "};"
    echo
    echo "constexpr const char *kInvitationPhrase = \"$invitation\";"
    echo "constexpr const char *kBrandingPhrase = \"$branding\";"
    echo "constexpr const char *kUnnormalisedPhrase = \"$unnormalised\";"
    echo
    echo "// Made with the invitation pass phrase."
    echo "const Vector kInvitationVectors[] = {"
    row "abc" "$(encrypt_text "$invitation" 'abc')" 'abc'
    row "expiry stamp and more" "$(encrypt_text "$invitation" '20250314093000|id-17|x')" \
        '20250314093000|id-17|x'
    row "one whole block, a padding block follows" "$(encrypt_text "$invitation" 'ABCDEFGH')" \
        'ABCDEFGH'
    row "a character outside the BMP" "$(encrypt_text "$invitation" 'smile 😀 end')" \
        'smile 😀 end'
    row "empty plaintext" "$(printf '' | encrypt "$invitation")" ''
    echo "};"
    echo
    echo "// Made with the branding pass phrase: the custom-icon values."
    echo "const Vector kBrandingVectors[] = {"
    for text in '0|1' '1' '1|0' '0|1|extra' 'x|1'; do
        row "$text" "$(encrypt_text "$branding" "$text")" "$text"
    done
    echo "};"
    echo
    echo "// Made with the phrase that normalisation would change, hashed as it is."
    echo "const Vector kUnnormalisedVectors[] = {"
    row "abc" "$(encrypt_text "$unnormalised" 'abc')" 'abc'
    row "expiry stamp and more" "$(encrypt_text "$unnormalised" '20250314093000|id-17|x')" \
        '20250314093000|id-17|x'
    echo "};"
    echo
    echo "// Decrypts under the right key, but to bytes that are no UTF-16 text (three bytes)."
    echo "constexpr const char *kOddPlaintext = \"$(printf 'abc' | encrypt "$invitation")\";"
} > decryption_vectors.inc
