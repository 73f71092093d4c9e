#include "platform/system/processinfo.h"
#include "support/scopedenv.h"

#include <QFile>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(ProcessInfo, OwnProcessId)
{
    EXPECT_EQ(platform::currentProcessId(), static_cast<std::int64_t>(::getpid()));
}

TEST(ProcessInfo, SessionIdOfSelfFollowsTheKernel)
{
    QFile file(QStringLiteral("/proc/self/sessionid"));
    std::uint32_t expected = 0;
    if (file.open(QIODevice::ReadOnly)) {
        const qulonglong raw = file.readAll().trimmed().toULongLong();
        expected = raw == platform::kUnsetSessionId ? 0 : static_cast<std::uint32_t>(raw);
    }
    EXPECT_EQ(platform::sessionIdOf(::getpid()), expected);
}

TEST(ProcessInfo, SessionIdOfNoProcessIsZero)
{
    // Above the largest pid the kernel hands out (pid_max is at most 2^22).
    EXPECT_EQ(platform::sessionIdOf(2147483647), 0u);
    EXPECT_EQ(platform::sessionIdOf(0), 0u);
    EXPECT_EQ(platform::sessionIdOf(-5), 0u);
}

TEST(ProcessInfo, CommonAppDataFolderAlwaysEndsWithSlash)
{
    const struct
    {
        std::optional<QByteArray> programData;
        const char *folder;
    } cases[] = {
        {std::nullopt, "/var/lib/"},
        {QByteArray(""), "/var/lib/"},
        {QByteArray("/tmp/pd"), "/tmp/pd/"},
        {QByteArray("/tmp/pd/"), "/tmp/pd/"},
    };
    for (const auto &c : cases) {
        const ScopedEnv env("PROGRAMDATA", c.programData);
        EXPECT_EQ(platform::commonAppDataFolder(), QString::fromUtf8(c.folder))
            << c.programData.value_or("<unset>").constData();
    }
}

class DevelopmentRun : public testing::Test
{
protected:
    void SetUp() override
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly) && !status.readAll().contains("TracerPid:\t0\n")) {
            GTEST_SKIP() << "running under a debugger";
        }
    }
};

TEST_F(DevelopmentRun, OnlyDevrunOneSwitchesItOn)
{
    const struct
    {
        std::optional<QByteArray> value;
        bool devRun;
    } cases[] = {
        {std::nullopt, false},      {QByteArray("1"), true}, {QByteArray("0"), false},
        {QByteArray("yes"), false}, {QByteArray(""), false},
    };
    for (const auto &c : cases) {
        const ScopedEnv env("CORVANE_DEVRUN", c.value);
        EXPECT_EQ(platform::readDevelopmentRun(), c.devRun)
            << c.value.value_or("<unset>").constData();
    }
}

TEST_F(DevelopmentRun, IsFixedAtTheFirstAnswer)
{
    const bool first = platform::isDevelopmentRun();
    const ScopedEnv env("CORVANE_DEVRUN", first ? QByteArray("0") : QByteArray("1"));
    EXPECT_EQ(platform::isDevelopmentRun(), first);
}

} // namespace
