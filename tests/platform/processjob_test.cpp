#include "platform/system/processjob.h"
#include "support/qtprinters.h"
#include "support/qtwait.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/types.h>

namespace {

// The fields of /proc/<pid>/stat after the command name: state, ppid, pgrp, ...
QStringList StatFields(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(stat.readAll());
    return text.mid(text.lastIndexOf(u')') + 2).split(u' ');
}

bool Alive(qint64 pid)
{
    const QStringList fields = StatFields(pid);
    return !fields.isEmpty() && fields.first() != QStringLiteral("Z");
}

class ProcessJobTest : public ::testing::Test
{
protected:
    ScopedCoreApp app;
    QTemporaryDir dir;
    QString file(const char *name) const { return QDir(dir.path()).filePath(QLatin1String(name)); }
};

TEST_F(ProcessJobTest, StartsTheProgramWithItsArgumentsAsTheyAreInAGroupOfItsOwn)
{
    platform::ProcessJob job;
    const QString out = file("args");
    // The shell here is the program under test's stand-in: it writes each argument on a line.
    const QStringList arguments{QStringLiteral("-c"),
                                QStringLiteral("printf '%s\\n' \"$@\" >\"$0\"; "
                                               "readlink /proc/self/fd/0 >>\"$0\"; sleep 30"),
                                out,
                                QStringLiteral("peer with blanks"),
                                QStringLiteral("\"quoted\" and $HOME"),
                                QStringLiteral(" /logs/ ")};
    const std::optional<qint64> pid = job.start(QStringLiteral("/bin/sh"), arguments);
    ASSERT_TRUE(pid);
    ASSERT_TRUE(PumpUntil([&] { return QFile(out).size() > 0 && StatFields(*pid).size() > 3; }));
    ASSERT_TRUE(PumpUntil([&] {
        QFile f(out);
        return f.open(QIODevice::ReadOnly) && f.readAll().count('\n') >= 4;
    }));
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()),
              QStringLiteral("peer with blanks\n\"quoted\" and $HOME\n /logs/ \n/dev/null\n"));
    const QStringList stat = StatFields(*pid);
    EXPECT_EQ(stat.value(2), QString::number(*pid)) << "its own process group";
    EXPECT_EQ(job.running(), QList<qint64>{*pid});
}

TEST_F(ProcessJobTest, TheEndOfTheJobEndsTheWholeGroup)
{
    const QString grandchild = file("grandchild");
    qint64 leader = 0;
    qint64 child = 0;
    {
        platform::ProcessJob job;
        const auto pid = job.start(
            QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("sleep 60 & echo $! >\"$0\"; wait"), grandchild});
        ASSERT_TRUE(pid);
        leader = *pid;
        ASSERT_TRUE(PumpUntil([&] {
            QFile f(grandchild);
            return f.open(QIODevice::ReadOnly) && f.readAll().endsWith('\n');
        }));
        QFile f(grandchild);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        child = f.readAll().trimmed().toLongLong();
        ASSERT_GT(child, 0);
        EXPECT_TRUE(Alive(child));
    }
    EXPECT_FALSE(Alive(leader));
    // The grandchild is reaped by whoever adopted it; it is at least no longer running.
    EXPECT_TRUE(PumpUntil([&] { return !Alive(child); }));
}

// Helpers told to end get the grace to end by themselves; then they go with their groups.
// Helpers started afterwards stay.
TEST_F(ProcessJobTest, EndingTheRunningHelpersGivesThemTheirGraceThenEndsTheirGroups)
{
    platform::ProcessJob job;
    const QString grandchild = file("grandchild");
    const auto group = job.start(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("sleep 60 & echo $! >\"$0\"; wait"), grandchild});
    const auto ending =
        job.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("sleep 0.2")});
    ASSERT_TRUE(group && ending);
    ASSERT_TRUE(PumpUntil([&] {
        QFile f(grandchild);
        return f.open(QIODevice::ReadOnly) && f.readAll().endsWith('\n');
    }));
    QFile f(grandchild);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const qint64 child = f.readAll().trimmed().toLongLong();

    job.endRunning(1500);
    EXPECT_TRUE(Alive(*group)) << "ended before its grace";
    const auto later = job.start(QStringLiteral("/bin/sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(later);
    EXPECT_TRUE(PumpUntil([&] { return !Alive(*group) && !Alive(child); }));
    EXPECT_TRUE(PumpUntil([&] { return job.running() == QList<qint64>{*later}; }));
    EXPECT_TRUE(Alive(*later));
}

TEST_F(ProcessJobTest, AProgramThatCannotRunSaysWhy)
{
    QFile plain(file("not-executable"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("#!/bin/sh\n");
    plain.close();
    const struct
    {
        QString program;
        int code;
    } cases[] = {
        {file("missing"), ENOENT},
        {plain.fileName(), EACCES},
        {dir.path(), EACCES},
    };
    platform::ProcessJob job;
    for (const auto &c : cases) {
        platform::ProgramStarter::Failure failure;
        EXPECT_FALSE(job.start(c.program, {}, &failure)) << c.program.toStdString();
        EXPECT_EQ(failure.code, c.code) << c.program.toStdString();
        EXPECT_FALSE(failure.text.isEmpty());
    }
    EXPECT_TRUE(job.running().isEmpty());
}

TEST_F(ProcessJobTest, AHelperThatEndedByItselfLeavesTheJob)
{
    platform::ProcessJob job;
    const auto pid = job.start(QStringLiteral("/bin/true"), {});
    ASSERT_TRUE(pid);
    EXPECT_TRUE(PumpUntil([&] { return job.running().isEmpty(); }));
}

} // namespace
