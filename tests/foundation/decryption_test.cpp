/*
 * Tests decryption of Base64 values against vectors shared with the branding tests. The right
 * phrase gives the plaintext; a wrong phrase, another Unicode form of the phrase or a malformed
 * value gives an empty string. DecryptString throws std::invalid_argument on an empty phrase,
 * where DecryptStringSafe returns empty. DecodeBase64ToBytes is checked on its own for strict
 * parsing.
 */
#include "foundation/decryption.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

#include "decryption_vectors.inc"

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

TEST(DecryptStringSafe, GivesThePlaintextOfValuesMadeByTheCommandLineTools)
{
    for (const Vector &v : kInvitationVectors)
        EXPECT_EQ(DecryptStringSafe(utf8(v.value), utf8(kInvitationPhrase)), utf8(v.plain))
            << v.what;
    // A phrase outside ASCII.
    for (const Vector &v : kBrandingVectors)
        EXPECT_EQ(DecryptStringSafe(utf8(v.value), utf8(kBrandingPhrase)), utf8(v.plain)) << v.what;
}

TEST(DecryptStringSafe, AnotherPassPhraseGivesNothing)
{
    // The branding phrase decrypts its own vectors in the test above, yet gives nothing on the
    // invitation ones.
    const QString wrongPhrases[] = {utf8(kBrandingPhrase), utf8("Tq7#Lm2!Zx9$Vb4&r"),
                                    utf8("Tq7#Lm2!Zx9$Vb4&R ")};
    for (const QString &phrase : wrongPhrases) {
        for (const Vector &v : kInvitationVectors)
            EXPECT_EQ(DecryptStringSafe(utf8(v.value), phrase), QString())
                << v.what << " / " << phrase.toStdString();
    }
}

// The encrypting side hashes the phrase as it is stored, so a phrase is never normalised: its
// normalised form, or another form of the same letters, is another key.
TEST(DecryptStringSafe, APhraseIsHashedExactlyAsStored)
{
    const QString unnormalised = utf8(kUnnormalisedPhrase);
    // This guard matters: if the phrase already equalled its NFC form, the checks below would
    // prove nothing.
    ASSERT_NE(unnormalised.normalized(QString::NormalizationForm_C), unnormalised);
    for (const Vector &v : kUnnormalisedVectors) {
        EXPECT_EQ(DecryptStringSafe(utf8(v.value), unnormalised), utf8(v.plain)) << v.what;
        const QString normalForms[] = {unnormalised.normalized(QString::NormalizationForm_C),
                                       unnormalised.normalized(QString::NormalizationForm_KC)};
        for (const QString &other : normalForms)
            EXPECT_EQ(DecryptStringSafe(utf8(v.value), other), QString()) << v.what;
    }
    // "ü" typed as "u" followed by the combining diaeresis.
    const QString decomposed = utf8(kBrandingPhrase).normalized(QString::NormalizationForm_D);
    // The same guard for the decomposed form.
    ASSERT_NE(decomposed, utf8(kBrandingPhrase));
    EXPECT_EQ(DecryptStringSafe(utf8(kBrandingVectors[0].value), decomposed), QString());
}

TEST(DecryptStringSafe, ValuesThatDoNotDecryptGiveNothing)
{
    const QString good = utf8(kInvitationVectors[0].value); // 24 characters, 16 bytes
    QString flipped = good;
    // Whatever letter stood at position 10, it becomes a different one, so the ciphertext changes
    // and the padding check fails.
    flipped[10] = flipped[10] == u'A' ? u'B' : u'A';
    const struct
    {
        const char *what;
        QString value;
    } cases[] = {
        {"not Base64", QStringLiteral("not Base64!")},
        {"a length that is no multiple of four", good.chopped(1)},
        {"padding in the middle", QStringLiteral("9nwk=YvVemdWoYvob2q92w==")},
        {"a line break inside", good.left(12) + u'\n' + good.mid(12)},
        {"blanks around", u' ' + good + u' '},
        {"the URL alphabet", QStringLiteral("9nwkUYvVemdWoYvob2q9_w==")},
        {"15 bytes, no whole block", QStringLiteral("AAAAAAAAAAAAAAAAAAAA")},
        {"a changed ciphertext (bad padding)", flipped},
        {"whole blocks of zeros", QStringLiteral("AAAAAAAAAAAAAAAAAAAAAA==")},
        {"right key, three bytes of plaintext", utf8(kOddPlaintext)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DecryptStringSafe(c.value, utf8(kInvitationPhrase)), QString()) << c.what;
}

TEST(DecryptStringSafe, ABadValueAfterAGoodOneGivesNothing)
{
    const QString phrase = utf8(kInvitationPhrase);
    ASSERT_EQ(DecryptStringSafe(utf8(kInvitationVectors[1].value), phrase),
              utf8(kInvitationVectors[1].plain));
    // Nothing from the successful call carries over. Sixteen zero bytes fail, and so does the good
    // value cut by four characters, i.e. three bytes, leaving no whole block.
    EXPECT_EQ(DecryptStringSafe(QStringLiteral("AAAAAAAAAAAAAAAAAAAAAA=="), phrase), QString());
    EXPECT_EQ(DecryptStringSafe(utf8(kInvitationVectors[1].value).chopped(4), phrase), QString());
}

TEST(DecryptString, EmptyValueGivesNothingAndAnEmptyPhraseIsRefused)
{
    EXPECT_EQ(DecryptString(QString(), utf8(kInvitationPhrase)), QString());
    // The phrase is checked before the value: an empty value with an empty phrase still throws.
    EXPECT_THROW(DecryptString(utf8(kInvitationVectors[0].value), QString()),
                 std::invalid_argument);
    EXPECT_THROW(DecryptString(QString(), QString()), std::invalid_argument);
    // The safe variant turns the same refusal into an empty string.
    EXPECT_EQ(DecryptStringSafe(utf8(kInvitationVectors[0].value), QString()), QString());
}

TEST(DecodeBase64ToBytes, IsStrictAndDropsThePadding)
{
    const struct
    {
        const char *text;
        std::optional<QByteArray> bytes;
    } cases[] = {
        {"", QByteArray()},
        {"TQ==", QByteArray("M")},
        {"TWE=", QByteArray("Ma")},
        {"TWFu", QByteArray("Man")},
        {"/+/+", QByteArray("\xff\xef\xfe", 3)},
        {"AAA=", QByteArray("\0\0", 2)},
        {"TQ=", std::nullopt},
        {"TQ", std::nullopt},
        {"T===", std::nullopt},
        {"====", std::nullopt},
        {"TQ=a", std::nullopt},
        {"TWFu====", std::nullopt},
        {"TW Fu", std::nullopt},
        {"TWFu\r\n", std::nullopt},
        {"TWF-", std::nullopt},
        {"TWF\xc3\xa9", std::nullopt},
    };
    // Empty text decodes to an empty array, not to nullopt, and padding only marks how many bytes
    // the last group holds ("TQ==" is one byte). Refused: a length that is not a multiple of four,
    // "=" anywhere but the last one or two places, blanks, line breaks, the "-" of the URL
    // alphabet and non-ASCII characters.
    for (const auto &c : cases)
        EXPECT_EQ(DecodeBase64ToBytes(utf8(c.text)), c.bytes) << c.text;
}

} // namespace
