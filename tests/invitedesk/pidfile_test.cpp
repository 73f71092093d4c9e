/*
 * Checks the pid file helpers against INI files in a temporary folder. ReadRemotePid takes the pid
 * key of the remote section. WriteInboxPid and RemoveInboxPidFile write and drop the inbox
 * section's file. Files that other users could write, and symbolic links, are refused when read
 * with one log line each, and are replaced rather than written through.
 */
#include "invitedesk/pidfile.h"
#include "support/testlog.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <unistd.h>

namespace invitedesk {
namespace {

class PidFile : public ::testing::Test
{
protected:
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    // The default permissions are owner read-write, group and others read-only. They are set after
    // closing so the write itself is not blocked.
    void write(const QString &file, const QByteArray &bytes,
               QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner |
                                                QFile::ReadGroup | QFile::ReadOther)
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        ASSERT_TRUE(out.setPermissions(permissions));
    }
    QByteArray read(const QString &file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    // Creates name as a symbolic link to target inside the same temporary folder.
    void link(const char *target, const char *name)
    {
        ASSERT_EQ(::symlink(QFile::encodeName(path(target)).constData(),
                            QFile::encodeName(path(name)).constData()),
                  0);
    }

    TestLog log;
    QTemporaryDir m_dir;
};

TEST_F(PidFile, TheRemoteSectionGivesTheMastersPid)
{
    const struct
    {
        const char *content;
        std::int32_t pid;
    } cases[] = {
        {"[remote]\npid=4242\n", 4242}, {"[inbox]\npid=1\n[REMOTE]\nPID = \"77\"\n", 77},
        {"[inbox]\npid=1\n", 0},        {"[remote]\npid=\n", 0},
        {"[remote]\npid=12ab\n", 0},    {"[remote]\npid=-3\n", -3},
    };
    for (const auto &c : cases) {
        write(path("pid_inbox.ini"), c.content);
        EXPECT_EQ(ReadRemotePid(path("pid_inbox.ini")), std::optional<std::int32_t>(c.pid))
            << c.content;
    }
    // Only a missing file gives nullopt, and none of these cases writes a log line.
    EXPECT_EQ(ReadRemotePid(path("missing.ini")), std::nullopt);
    EXPECT_TRUE(log.texts().isEmpty());
}

TEST_F(PidFile, AFileOthersCouldHavePlantedIsIgnoredWithOneLine)
{
    // This file is writable by others, while link.ini points at a proper file. Each is refused
    // with exactly one line tagged TFmain.FormCreate.
    write(path("writable.ini"), "[remote]\npid=4242\n",
          QFile::ReadOwner | QFile::WriteOwner | QFile::WriteOther);
    write(path("real.ini"), "[remote]\npid=4242\n");
    link("real.ini", "link.ini");
    for (const char *name : {"writable.ini", "link.ini"})
        EXPECT_EQ(ReadRemotePid(path(name)), std::nullopt) << name;
    const QStringList texts = log.texts();
    ASSERT_EQ(texts.size(), 2);
    for (const QString &text : texts)
        EXPECT_TRUE(text.startsWith(QStringLiteral("[TFmain.FormCreate] "))) << text.toStdString();
}

TEST_F(PidFile, WritingKeepsTheOtherSectionsAndNeverFollowsALink)
{
    write(path("pid_inbox.ini"), "[remote]\npid=4242\n");
    ASSERT_TRUE(WriteInboxPid(path("pid_inbox.ini"), 1234));
    // The inbox section is appended after the existing remote section, which stays readable.
    EXPECT_EQ(read(path("pid_inbox.ini")), QByteArray("[remote]\npid=4242\n[inbox]\npid=1234\n"));
    EXPECT_EQ(ReadRemotePid(path("pid_inbox.ini")), 4242);

    write(path("victim"), "keep me");
    link("victim", "linked.ini");
    ASSERT_TRUE(WriteInboxPid(path("linked.ini"), 99));
    // The link is replaced by a regular file, and the file it pointed at keeps its bytes.
    EXPECT_FALSE(QFileInfo(path("linked.ini")).isSymLink());
    EXPECT_EQ(read(path("linked.ini")), QByteArray("[inbox]\npid=99\n"));
    EXPECT_EQ(read(path("victim")), QByteArray("keep me"));

    link("victim", "removed.ini");
    // Removing deletes the link itself and leaves its target untouched.
    RemoveInboxPidFile(path("removed.ini"));
    EXPECT_FALSE(QFileInfo(path("removed.ini")).isSymLink());
    EXPECT_EQ(read(path("victim")), QByteArray("keep me"));
}

} // namespace
} // namespace invitedesk
