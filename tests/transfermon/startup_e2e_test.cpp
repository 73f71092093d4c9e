// The transfer monitor's start-up and end, run for real against the fake master.
#include "foundation/processfunctions.h"
#include "support/fakemaster.h"
#include "support/xvfbdisplay.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The text part of each log line ("<prefix> [...]version - time - text").
QStringList LogTexts(const QString &logText)
{
    QStringList texts;
    const QString separator = QStringLiteral(" - ");
    for (QString line : logText.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        line.remove(QLatin1Char('\r'));
        const qsizetype first = line.indexOf(separator);
        const qsizetype second = line.indexOf(separator, first + separator.size());
        texts << (second < 0 ? line : line.mid(second + separator.size()));
    }
    return texts;
}

class TransfermonStartup : public ::testing::Test
{
protected:
    TransfermonStartup() { master.setEnvironment(QStringLiteral("CORVANE_DEVRUN"), "0"); }

    // Starts the monitor, served by the master, and reads its announcement.
    void startServed()
    {
        ASSERT_TRUE(master.listen()) << master.error().toStdString();
        ASSERT_TRUE(master.start(TransfermonBin(), {QStringLiteral("-debug=1")}));
        const std::optional<QString> first = master.readLine();
        ASSERT_TRUE(first.has_value()) << master.programOutput().toStdString();
        EXPECT_EQ(*first, QStringLiteral(R"({"command":"WHOIAM","clienttype":"CLIXFR"})"));
    }

    FakeMaster master;
};

TEST_F(TransfermonStartup, WithoutPidItEndsAtOnceAndItsLastLinesReachTheLog)
{
    ASSERT_TRUE(master.startWithArguments(TransfermonBin(), {QStringLiteral("-debug=1")}));
    ASSERT_TRUE(master.waitForExit()) << master.programOutput().toStdString();
    EXPECT_FALSE(master.crashed());
    EXPECT_EQ(master.exitCode(), 0);
    EXPECT_EQ(master.connectionCount(), 0);
    // Read at once: the lines must be in the file when the process has gone.
    EXPECT_EQ(LogTexts(master.logText()),
              (QStringList{QStringLiteral("DEBUG MODE ON"), QStringLiteral("Avvio"),
                           QStringLiteral("Avvio GV_FatherPID=0")}));
}

TEST_F(TransfermonStartup, MultiUserLogsGoToTheSessionFolder)
{
    const QString session =
        QStringLiteral("%1").arg(GF_GetSessionId(std::int32_t(::getpid())), 3, 10, QChar(u'0'));
    // The program makes none of its folders.
    ASSERT_TRUE(QDir().mkpath(master.logsFolder() + session));
    ASSERT_TRUE(master.startWithArguments(
        TransfermonBin(), {QStringLiteral("-debug=1"), QStringLiteral("-multiuser=1")}));
    ASSERT_TRUE(master.waitForExit());
    const QStringList inSession =
        QDir(master.logsFolder() + session).entryList({QStringLiteral("transfermon_*.log")});
    ASSERT_EQ(inSession.size(), 1);
    EXPECT_TRUE(QDir(master.logsFolder()).entryList({QStringLiteral("*.log")}).isEmpty());
}

TEST_F(TransfermonStartup, WithPidItAnnouncesItselfFirst)
{
    startServed();
    EXPECT_EQ(master.connectionCount(), 1);
    EXPECT_TRUE(master.waitForLog(QStringLiteral("[TFMain.ConnectToMasterPipe] Connected ")));
}

TEST_F(TransfermonStartup, QuitEndsItWithExitCodeZero)
{
    startServed();
    // Names are case-sensitive: "quit" is ignored, and the bad line after it is only logged.
    ASSERT_TRUE(master.sendLine(QStringLiteral(R"({"command":"quit"})")));
    ASSERT_TRUE(master.sendLine(QStringLiteral("not json")));
    ASSERT_TRUE(master.waitForLog(QStringLiteral("[TFmain.CPipeRemoteDataIn] EX ")));
    EXPECT_EQ(master.process().state(), QProcess::Running);

    ASSERT_TRUE(master.sendLines({QStringLiteral(R"({"command":"nothing"})"), QStringLiteral("{"),
                                  QStringLiteral(R"({"command":"QUIT"})")}));
    ASSERT_TRUE(master.waitForExit()) << master.programOutput().toStdString();
    EXPECT_FALSE(master.crashed());
    EXPECT_EQ(master.exitCode(), 0);
    EXPECT_EQ(
        LogTexts(master.logText()).filter(QStringLiteral("[TFmain.CPipeRemoteDataIn] EX ")).size(),
        2);
}

TEST_F(TransfermonStartup, AnImpostorMasterIsRefusedAndTheMonitorRunsOn)
{
    ASSERT_TRUE(master.listenAsImpostor()) << master.error().toStdString();
    ASSERT_TRUE(master.start(TransfermonBin(), {QStringLiteral("-debug=1")}));
    ASSERT_TRUE(master.waitForLog(QStringLiteral("[TFmain.FormCreate] MasterPipe not connected 3")))
        << master.programOutput().toStdString();
    EXPECT_TRUE(master.history().isEmpty());
    EXPECT_EQ(
        LogTexts(master.logText()).filter(QStringLiteral("[TFmain.CPipeRemoteConnected] ")).size(),
        3);
    EXPECT_EQ(master.process().state(), QProcess::Running);
}

TEST_F(TransfermonStartup, DevelopmentRunModeRunsWithoutPidAndWritesItsPidFile)
{
    master.setEnvironment(QStringLiteral("CORVANE_DEVRUN"), QStringLiteral("1"));
    ASSERT_TRUE(master.startWithArguments(TransfermonBin(), {QStringLiteral("-debug=1")}));
    ASSERT_TRUE(master.waitForLog(QStringLiteral("[TFmain.FormCreate] MasterPipe not connected 3")))
        << master.programOutput().toStdString();
    EXPECT_EQ(master.process().state(), QProcess::Running);
    EXPECT_EQ(master.connectionCount(), 0);
    QFile pidFile(master.appDataFolder() + QStringLiteral("pid_viewer.ini"));
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(pidFile.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("[viewer]")));
    EXPECT_TRUE(text.contains(QStringLiteral("pid=") + QString::number(master.programPid())));
}

TEST_F(TransfermonStartup, DevelopmentRunCloseButtonDeletesThePidFileAndEndsTheProgram)
{
    if (!XvfbDisplay::toolsAvailable()) {
        GTEST_SKIP() << "Xvfb, xdotool, xwininfo or dbus-daemon missing";
    }
    XvfbDisplay x;
    ASSERT_TRUE(x.start(1280, 800)) << x.error().toStdString();
    for (const auto &[name, value] : x.programEnvironment()) {
        master.setEnvironment(name, value);
    }
    master.setEnvironment(QStringLiteral("CORVANE_DEVRUN"), QStringLiteral("1"));
    ASSERT_TRUE(master.startWithArguments(TransfermonBin(), {QStringLiteral("-debug=1")}));
    // Shown at start in this mode.
    const auto window = x.waitForVisibleWindow(QStringLiteral("transfermon"), 20000);
    ASSERT_TRUE(window) << master.programOutput().toStdString();
    const auto geometry = x.geometry(*window);
    ASSERT_TRUE(geometry);
    const QString pidFile = master.appDataFolder() + QStringLiteral("pid_viewer.ini");
    ASSERT_TRUE(QFile::exists(pidFile));

    // The close button ends the title strip (24 px wide, inside the 1 px border).
    const QPoint close = geometry->topLeft() + QPoint(300 - 1 - 12, 15);
    EXPECT_TRUE(PumpUntil(
        [&] {
            x.click(close.x(), close.y());
            return master.process().state() == QProcess::NotRunning;
        },
        FakeMaster::kWaitMs));
    ASSERT_TRUE(master.waitForExit()) << master.programOutput().toStdString();
    EXPECT_FALSE(master.crashed());
    EXPECT_EQ(master.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(pidFile));
}

} // namespace
