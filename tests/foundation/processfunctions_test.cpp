/*
 * Tests process helpers against the running test process itself: its version string, user name,
 * process id and session, and PF_processExists. PF_processExists is checked by name, case and
 * session while ScopedComm gives the process a known comm.
 */
#include "foundation/processfunctions.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

QString ownComm()
{
    QFile file(QStringLiteral("/proc/self/comm"));
    // The comm file ends in a newline, which trimmed removes before comparing names.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll().trimmed()) : QString();
}

// Gives the main thread, and so the process, another comm for the life of the object.
class ScopedComm
{
public:
    // The old name is read before prctl, so the destructor can put it back. PR_SET_NAME keeps at
    // most 15 bytes, and "Corvane-Facts" fits.
    explicit ScopedComm(const char *name)
        : m_old(ownComm().toUtf8())
    {
        ::prctl(PR_SET_NAME, name);
    }
    ~ScopedComm() { ::prctl(PR_SET_NAME, m_old.constData()); }
    ScopedComm(const ScopedComm &) = delete;
    ScopedComm &operator=(const ScopedComm &) = delete;

private:
    QByteArray m_old;
};

TEST(ProcessFunctions, FileVersionOfOwnProgramOnly)
{
    // An empty path gives this program's version. Other files, existing or not, give an empty
    // string.
    EXPECT_EQ(GF_GetFileVersion(QString()), QStringLiteral(CORVANE_VERSION_STRING));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$"))
                    .match(GF_GetFileVersion(QString()))
                    .hasMatch());
    EXPECT_EQ(GF_GetFileVersion(QStringLiteral("/bin/sh")), QString());
    EXPECT_EQ(GF_GetFileVersion(QStringLiteral("/no/such/file")), QString());
}

TEST(ProcessFunctions, UserAndProcessFacts)
{
    EXPECT_FALSE(GF_GetUserName().isEmpty());
    EXPECT_EQ(GF_GetAppProcessId(), static_cast<std::int32_t>(::getpid()));
    // 2147483647 is above any Linux process id, so a process that cannot exist gets session 0.
    EXPECT_EQ(GF_GetSessionId(2147483647), 0);
    EXPECT_TRUE(GF_GetCommonAppDataFolder().endsWith(u'/'));
}

TEST(ProcessExists, FindsThisProcessByItsNameIgnoringCase)
{
    const std::int32_t session = GF_GetSessionId(GF_GetAppProcessId());
    const ScopedComm comm("Corvane-Facts");
    const QString exePath = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();

    EXPECT_TRUE(PF_processExists(QStringLiteral("Corvane-Facts"), session));
    EXPECT_TRUE(PF_processExists(QStringLiteral("CORVANE-FACTS"), session));
    EXPECT_TRUE(PF_processExists(QStringLiteral("corvane-facts"), session));
    // The executable's own name counts as well as its comm.
    EXPECT_TRUE(PF_processExists(QFileInfo(exePath).fileName().toUpper(), session));
    // The full executable path also matches.
    EXPECT_TRUE(PF_processExists(exePath, session));

    // A prefix of the name, another session or an empty name must not match.
    EXPECT_FALSE(PF_processExists(QStringLiteral("corvane-fact"), session));
    EXPECT_FALSE(PF_processExists(QStringLiteral("Corvane-Facts"), session + 1));
    EXPECT_FALSE(PF_processExists(QString(), session));
}

} // namespace
