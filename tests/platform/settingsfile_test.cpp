#include "platform/system/settingsfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

using Status = SettingsFileRead::Status;

class SettingsFile : public ::testing::Test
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

// What another user or program may have put where a settings file belongs, and whether each
// kind of read takes it. Nothing may block or read without end.
TEST_F(SettingsFile, TakesOnlyRegularFilesOfBoundedSizeAndOwnedOnesOnlyFromTheirOwner)
{
    const QByteArray text = "[remote]\npid=42\n";
    write(path("mine"), text, m_private | QFile::ReadGroup | QFile::ReadOther);
    write(path("groupwritable"), text, m_private | QFile::WriteGroup);
    write(path("otherwritable"), text, m_private | QFile::WriteOther);
    ASSERT_EQ(::symlink(QFile::encodeName(path("mine")).constData(),
                        QFile::encodeName(path("link")).constData()),
              0);
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(path("zero")).constData()), 0);
    ASSERT_TRUE(QDir().mkdir(path("folder")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
    write(path("huge"), QByteArray(kSettingsFileMaxBytes + 1, 'x'), m_private);
    write(path("atthecap"), QByteArray(kSettingsFileMaxBytes, 'x'), m_private);

    struct Case
    {
        const char *name;
        Status any;
        Status owned;
    };
    const Case cases[] = {
        {"mine", Status::Read, Status::Read},
        {"missing", Status::Missing, Status::Missing},
        {"groupwritable", Status::Read, Status::Refused},
        {"otherwritable", Status::Read, Status::Refused},
        {"link", Status::Read, Status::Refused},
        {"zero", Status::Refused, Status::Refused},
        {"folder", Status::Refused, Status::Refused},
        {"fifo", Status::Refused, Status::Refused},
        {"huge", Status::Refused, Status::Refused},
        {"atthecap", Status::Read, Status::Read},
    };
    for (const Case &c : cases) {
        for (const auto &[trust, expected] :
             {std::pair{FileTrust::Any, c.any}, std::pair{FileTrust::Owned, c.owned}}) {
            const SettingsFileRead read = readSettingsFile(path(c.name), trust);
            const bool owned = trust == FileTrust::Owned;
            EXPECT_EQ(read.status, expected) << c.name << (owned ? " owned" : " any");
            EXPECT_EQ(read.reason.isEmpty(), expected != Status::Refused) << c.name;
            if (expected != Status::Read) {
                EXPECT_TRUE(read.bytes.isEmpty()) << c.name;
            } else if (QByteArray(c.name) != "atthecap") {
                EXPECT_EQ(read.bytes, text) << c.name;
            }
        }
    }
}

TEST_F(SettingsFile, ReplacingALinkReplacesTheLinkNotItsTarget)
{
    write(path("target"), "keep me", m_private);
    ASSERT_EQ(::symlink(QFile::encodeName(path("target")).constData(),
                        QFile::encodeName(path("pid.ini")).constData()),
              0);
    ASSERT_TRUE(replaceOwnedFile(path("pid.ini"), "[inbox]\npid=7\n"));
    EXPECT_FALSE(QFileInfo(path("pid.ini")).isSymLink());
    EXPECT_EQ(readSettingsFile(path("pid.ini"), FileTrust::Owned).bytes,
              QByteArray("[inbox]\npid=7\n"));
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
