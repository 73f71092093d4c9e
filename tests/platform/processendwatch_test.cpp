#include "platform/system/processendwatch.h"
#include "support/qtwait.h"

#include <QFile>
#include <QProcess>

#include <csignal>
#include <gtest/gtest.h>
#include <sys/types.h>

namespace {

class ProcessEndWatchTest : public ::testing::Test
{
protected:
    ScopedCoreApp app;
    platform::ProcessEndWatch watch;
    int ends = 0;

    void SetUp() override
    {
        QObject::connect(&watch, &platform::ProcessEndWatch::ended, [this] { ++ends; });
    }
};

// The watched process is not ours: a shell's child, as the master is no parent of the programs.
TEST_F(ProcessEndWatchTest, ReportsTheEndOfAProcessThatIsNotItsChild)
{
    QProcess shell;
    shell.start(QStringLiteral("sh"),
                {QStringLiteral("-c"), QStringLiteral("sleep 600 & echo $!; wait")});
    ASSERT_TRUE(shell.waitForStarted());
    ASSERT_TRUE(PumpUntil([&] { return shell.canReadLine(); }));
    const qint64 pid = shell.readLine().trimmed().toLongLong();
    ASSERT_GT(pid, 0);

    QString error;
    ASSERT_TRUE(watch.watch(pid, &error)) << error.toStdString();
    QCoreApplication::processEvents();
    EXPECT_EQ(ends, 0);
    ASSERT_EQ(::kill(pid_t(pid), SIGKILL), 0);
    EXPECT_TRUE(PumpUntil([&] { return ends > 0; }));
    EXPECT_FALSE(watch.isWatching());
    ASSERT_TRUE(PumpUntil([&] { return shell.state() == QProcess::NotRunning; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(ends, 1);
}

// A process that is gone before the watch began has ended as far as anyone can tell; the report
// comes from the loop, not from within watch().
TEST_F(ProcessEndWatchTest, AProcessThatIsGoneHasEnded)
{
    QFile pidMax(QStringLiteral("/proc/sys/kernel/pid_max"));
    ASSERT_TRUE(pidMax.open(QIODevice::ReadOnly));
    const qint64 neverUsed = pidMax.readAll().trimmed().toLongLong(); // pids stay below it
    ASSERT_TRUE(watch.watch(neverUsed));
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(PumpUntil([&] { return ends > 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(ends, 1);
}

TEST_F(ProcessEndWatchTest, NoProcessIdIsRefusedWithItsReason)
{
    QString error;
    EXPECT_FALSE(watch.watch(0, &error));
    EXPECT_FALSE(error.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(ends, 0);
}

} // namespace
