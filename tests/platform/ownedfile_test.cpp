#include "platform/system/ownedfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

using Status = OwnedFileRead::Status;

class OwnedFile : public ::testing::Test
{
protected:
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    void write(const QString &file, const QByteArray &bytes, QFile::Permissions permissions)
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        ASSERT_TRUE(out.setPermissions(permissions));
    }

    QTemporaryDir m_dir;
    const QFile::Permissions m_private = QFile::ReadOwner | QFile::WriteOwner;
};

TEST_F(OwnedFile, ReadsOnlyARegularFileOfItsOwnerThatNoOneElseMayWrite)
{
    write(path("mine"), "[remote]\npid=42\n", m_private | QFile::ReadGroup | QFile::ReadOther);
    const OwnedFileRead mine = readOwnedFile(path("mine"));
    EXPECT_EQ(mine.status, Status::Read);
    EXPECT_EQ(mine.bytes, QByteArray("[remote]\npid=42\n"));

    EXPECT_EQ(readOwnedFile(path("missing")).status, Status::Missing);

    write(path("groupwritable"), "x", m_private | QFile::WriteGroup);
    write(path("otherwritable"), "x", m_private | QFile::WriteOther);
    ASSERT_EQ(::symlink(QFile::encodeName(path("mine")).constData(),
                        QFile::encodeName(path("link")).constData()),
              0);
    ASSERT_TRUE(QDir().mkdir(path("folder")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
    write(path("huge"), QByteArray(kOwnedFileMaxBytes + 1, 'x'), m_private);
    for (const char *name : {"groupwritable", "otherwritable", "link", "folder", "fifo", "huge"}) {
        const OwnedFileRead refused = readOwnedFile(path(name));
        EXPECT_EQ(refused.status, Status::Refused) << name;
        EXPECT_FALSE(refused.reason.isEmpty()) << name;
        EXPECT_TRUE(refused.bytes.isEmpty()) << name;
    }
}

TEST_F(OwnedFile, ReplacingALinkReplacesTheLinkNotItsTarget)
{
    write(path("target"), "keep me", m_private);
    ASSERT_EQ(::symlink(QFile::encodeName(path("target")).constData(),
                        QFile::encodeName(path("pid.ini")).constData()),
              0);
    ASSERT_TRUE(replaceOwnedFile(path("pid.ini"), "[inbox]\npid=7\n"));
    EXPECT_FALSE(QFileInfo(path("pid.ini")).isSymLink());
    EXPECT_EQ(readOwnedFile(path("pid.ini")).bytes, QByteArray("[inbox]\npid=7\n"));
    QFile target(path("target"));
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), QByteArray("keep me"));
    // Nothing of the temporary file is left beside it.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::System).size(), 2);

    ASSERT_TRUE(removeOwnedFile(path("pid.ini")));
    EXPECT_FALSE(QFileInfo::exists(path("pid.ini")));
    EXPECT_TRUE(removeOwnedFile(path("pid.ini")));
    EXPECT_FALSE(replaceOwnedFile(path("no/such/folder/pid.ini"), "x"));
}

} // namespace
} // namespace platform
