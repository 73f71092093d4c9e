#include "foundation/decryption.h"
#include "tools/invitecodes/invitecodes.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

#include "foundation/decryption_vectors.inc"

TEST(InviteCodes, EncryptAsTheCommandLineToolsDo)
{
    // The IV is fixed, so the same text under the same key gives the same bytes.
    for (const Vector &v : kInvitationVectors)
        EXPECT_EQ(invitecodes::EncryptText(QString::fromUtf8(v.plain),
                                           QString::fromUtf8(kInvitationPhrase)),
                  QString::fromUtf8(v.value))
            << v.what;
    // A phrase that normalisation would change is used as it is.
    for (const Vector &v : kUnnormalisedVectors)
        EXPECT_EQ(invitecodes::EncryptText(QString::fromUtf8(v.plain),
                                           QString::fromUtf8(kUnnormalisedPhrase)),
                  QString::fromUtf8(v.value))
            << v.what;
}

TEST(InviteCodes, ACodeStartsWithItsExpiryInUtc)
{
    const QDateTime expiry(QDate(2025, 7, 14), QTime(11, 30), QTimeZone("Europe/Rome"));
    const QString code = invitecodes::MakeCode(expiry, QStringLiteral("phrase"));
    EXPECT_EQ(DecryptStringSafe(code, QStringLiteral("phrase")),
              QStringLiteral("20250714093000|demo"));
}

} // namespace
