/*
 * Tests the branding reader against a store set up per test. Values sit under escaped names in
 * section REBR and are decrypted with the branding pass phrase, which the reader finds through
 * PROGRAMDATA. An icon counts as custom only when the decrypted value's second field is 1, and a
 * value that cannot be decrypted reads as empty.
 */
#include "foundation/branding.h"
#include "foundation/ini.h"
#include "foundation/passphrases.h"
#include "support/scopedenv.h"
#include "tools/invitecodes/passphrasefile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

#include "decryption_vectors.inc"

// A branding store of the test's own, with the branding pass phrase in the common data folder.
class Branding : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(invitecodes::WritePassPhraseFile(
            m_dir.path(), {{QStringLiteral("branding"), QString::fromUtf8(kBrandingPhrase)}}));
    }
    // GV_BrandingIni points at m_store, which dies with the fixture, so it is cleared before the
    // next test can reach it.
    void TearDown() override { GV_BrandingIni = nullptr; }

    // Stores value (escaped as the store keeps it) under name and makes the store current.
    void store(const QString &name, const QString &value)
    {
        m_store.setValue(QStringLiteral("REBR"), IniEncodeValue(name), IniEncodeValue(value));
        GV_BrandingIni = &m_store;
    }

    QTemporaryDir m_dir;
    // Declared after m_dir so the folder exists when the variable is set. Members are destroyed in
    // reverse order, so the variable is restored before the folder goes.
    ScopedEnv m_programData{"PROGRAMDATA", m_dir.path().toUtf8() + '/'};
    TIniText m_store;
};

TEST_F(Branding, WithoutAStoreEveryValueIsEmptyAndNoIconIsSet)
{
    EXPECT_EQ(GF_ReadBrandingValue(QStringLiteral("ic")), QString());
    EXPECT_FALSE(GF_IsCustomIconSet());
}

TEST_F(Branding, ValuesAreFoundUnderTheirEscapedNameAndDecrypted)
{
    store(QStringLiteral("a=b"), QString::fromUtf8(kBrandingVectors[3].value));
    // The name is stored escaped, with "=" kept as &#61;, yet reading with the plain name still
    // finds it.
    EXPECT_EQ(m_store.value(QStringLiteral("REBR"), QStringLiteral("a&#61;b")).has_value(), true);
    EXPECT_EQ(GF_ReadBrandingValue(QStringLiteral("a=b")),
              QString::fromUtf8(kBrandingVectors[3].plain));
    EXPECT_EQ(GF_ReadBrandingValue(QStringLiteral("missing")), QString());
}

TEST_F(Branding, CustomIconNeedsASecondFieldOfOne)
{
    const struct
    {
        const char *value;
        bool set;
    } cases[] = {
        {kBrandingVectors[0].value, true},  // 0|1
        {kBrandingVectors[1].value, false}, // 1
        {kBrandingVectors[2].value, false}, // 1|0
        {kBrandingVectors[3].value, true},  // 0|1|extra
        {kBrandingVectors[4].value, true},  // x|1
        {kInvitationVectors[0].value, false}, {"not encrypted", false},
    };
    for (const auto &c : cases) {
        store(QStringLiteral("ic"), QString::fromUtf8(c.value));
        EXPECT_EQ(GF_IsCustomIconSet(), c.set) << c.value;
    }
}

TEST_F(Branding, WithoutTheBrandingPhraseNoValueDecrypts)
{
    // Removes the pass phrase file, so the branding phrase can no longer be found and even a
    // well-formed value reads as empty.
    QFile::remove(GF_PassPhraseFile());
    store(QStringLiteral("ic"), QString::fromUtf8(kBrandingVectors[0].value));
    EXPECT_EQ(GF_ReadBrandingValue(QStringLiteral("ic")), QString());
    EXPECT_FALSE(GF_IsCustomIconSet());
}

} // namespace
