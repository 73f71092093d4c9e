/*
 * Tests the pass-phrase reader. ScopedEnv points PROGRAMDATA at a temporary directory for each
 * case, so GF_PassPhraseFile resolves to CorvaneRemote/passphrases.ini inside it. writeFile puts
 * an ini there, GF_ReadPassPhrase returns a key of its [passphrases] section or nullopt, and
 * TestLog captures what it logs.
 */
#include "foundation/passphrases.h"
#include "support/scopedenv.h"
#include "support/testlog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class PassPhrases : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The folder must exist before writeFile can create the file in it.
        ASSERT_TRUE(QDir().mkpath(m_dir.path() + QStringLiteral("/CorvaneRemote")));
    }

    void writeFile(const QByteArray &bytes)
    {
        QFile file(GF_PassPhraseFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QTemporaryDir m_dir;
    // Members are built in declaration order, so m_dir already holds its path when this reads it.
    // The trailing slash matches the form the file path is built from.
    ScopedEnv m_programData{"PROGRAMDATA", m_dir.path().toUtf8() + '/'};
};

TEST_F(PassPhrases, TheFileSitsInTheCommonDataFolder)
{
    EXPECT_EQ(GF_PassPhraseFile(), m_dir.path() + QStringLiteral("/CorvaneRemote/passphrases.ini"));
}

TEST_F(PassPhrases, ValuesAreReadWithTheirEscapesUndone)
{
    writeFile("[passphrases]\n"
              "invitation=Tq7#Lm2!Zx9$Vb4&R\n"
              "branding=a&#61;b &#91;c&#93; Gr\xc3\xbcne\n");
    EXPECT_EQ(GF_ReadPassPhrase(QStringLiteral("invitation")), QStringLiteral("Tq7#Lm2!Zx9$Vb4&R"));
    EXPECT_EQ(GF_ReadPassPhrase(QStringLiteral("branding")),
              QString::fromUtf8("a=b [c] Gr\xc3\xbcne"));
}

TEST_F(PassPhrases, AMissingPhraseLogsItsKeyOnceAndNeverAValue)
{
    TestLog log;
    // Keys of this test only: the once-per-key line is per process.
    writeFile("[passphrases]\nmissingtest-empty=\nother=Secret-Value-1\n");
    // An absent key and an empty value both give nullopt. Three rounds still add only one line per
    // key.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(GF_ReadPassPhrase(QStringLiteral("missingtest-absent")), std::nullopt);
        EXPECT_EQ(GF_ReadPassPhrase(QStringLiteral("missingtest-empty")), std::nullopt);
    }
    // With the file gone, a key not asked before gives the third and last line.
    QFile::remove(GF_PassPhraseFile());
    EXPECT_EQ(GF_ReadPassPhrase(QStringLiteral("missingtest-nofile")), std::nullopt);

    const QStringList lines = log.texts();
    ASSERT_EQ(lines.size(), 3) << lines.join(u'\n').toStdString();
    const char *keys[] = {"missingtest-absent", "missingtest-empty", "missingtest-nofile"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(lines[i].startsWith(QStringLiteral("[UN_PassPhrases.GF_ReadPassPhrase]")));
        EXPECT_TRUE(lines[i].contains(QLatin1String(keys[i]))) << lines[i].toStdString();
        EXPECT_FALSE(lines[i].contains(QStringLiteral("Secret"))) << lines[i].toStdString();
    }
}

// Whoever can write the file decides which codes the inbox trusts, so a file another user could
// have written, or something other than a file, is not read; the line names the file, never a
// phrase.
TEST_F(PassPhrases, AFileOthersMayWriteIsNotRead)
{
    writeFile("[passphrases]\ninvitation=Secret-Value-2\n");
    ASSERT_EQ(GF_ReadPassPhrase(QStringLiteral("invitation")), QStringLiteral("Secret-Value-2"));

    const QByteArray name = QFile::encodeName(GF_PassPhraseFile());
    // 0664 adds group write and 0646 adds other write. Either bit alone refuses the file.
    for (const mode_t mode : {mode_t(0664), mode_t(0646)}) {
        ASSERT_EQ(::chmod(name.constData(), mode), 0);
        TestLog log;
        EXPECT_EQ(GF_ReadPassPhrase(QStringLiteral("invitation")), std::nullopt);
        const QStringList lines = log.texts();
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines[0].contains(QStringLiteral("passphrases.ini not read: writable by group "
                                                     "or others")))
            << lines[0].toStdString();
        EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("Secret"))) << mode;
    }

    ASSERT_EQ(::unlink(name.constData()), 0);
    // A FIFO with owner-only mode 0600 is still refused, so the mode check is not the only test.
    ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
    EXPECT_EQ(GF_ReadPassPhrase(QStringLiteral("invitation")), std::nullopt);
}

} // namespace
