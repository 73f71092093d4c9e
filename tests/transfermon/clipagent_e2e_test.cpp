// The clipboard agents' side of the transfer monitor, end to end: the real program, the fake
// master and the stub agent the program starts, over the real pipes.
#include "support/fakemaster.h"
#include "support/qtprinters.h"
#include "support/strangerflood.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

namespace {

// The peer id used by default in prepare() and fileTrans(). Its blank lets the first test check
// that it reaches the agent as a single argument.
const QString kPeer = QStringLiteral("peer one");

// Runs the real transfer monitor under a FakeMaster. It learns what the launched stub agents
// received and sent from the log the stubs write into a temporary directory.
class ClipAgentEndToEnd : public ::testing::Test
{
protected:
    // Called at the start of each test. The log path must be set before start() to reach the
    // started program. Listening comes before start because the program connects back. Reading
    // WHOIAM consumes the program's first command. An ASSERT in this void helper only leaves the
    // helper, not the test.
    void startProgram()
    {
        master.setEnvironment(QStringLiteral("CORVANE_STUBAGENT_LOG"), stubLogPath());
        ASSERT_TRUE(master.listen()) << master.error().toStdString();
        ASSERT_TRUE(master.start(TransfermonBin(), {QStringLiteral("-debug=1")}));
        ASSERT_TRUE(master.waitForConnection()) << master.programOutput().toStdString();
        ASSERT_TRUE(master.readCommand(QStringLiteral("WHOIAM")));
    }
    // PREPARECLIPFILE for the peer with one file, the stub as the agent.
    void prepare(const QString &peer = kPeer)
    {
        // utilspath names the stub binary, so the monitor launches it as the agent. The doubled
        // backslashes are JSON escapes for C:\docs\a.txt. The incoming "lastWRite" value shows up
        // as "lastwrite" in the agent's INFOCLPRD.
        master.sendLine(QStringLiteral(R"({"command":"PREPARECLIPFILE","utilspath":"%1",)"
                                       R"("peer":"%2","files":[{"idfile":"f1",)"
                                       R"("filename":"C:\\docs\\a.txt","lastWRite":"w",)"
                                       R"("type":"F","filesize":"2048"}]})")
                            .arg(StubClipAgentBin(), peer));
    }
    // The file sits in the fixture's temporary directory, which goes away with the fixture.
    QString stubLogPath() const { return m_dir.filePath(QStringLiteral("stubclipagent.txt")); }
    QString stubLog() const
    {
        // The log is read fresh on every call. Before any stub has written it, the result is empty
        // and the waits simply keep polling.
        QFile file(stubLogPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    bool waitForStub(const QString &needle, int count = 1)
    {
        // Counts occurrences in the whole log, not lines. With count 2 it waits for a second stub
        // to get its list. It returns false once kWaitMs has passed.
        return PumpUntil([&] { return stubLog().count(needle) >= count; }, FakeMaster::kWaitMs);
    }
    // The process ids of the stubs started so far, from their first lines.
    QList<qint64> stubPids() const
    {
        QList<qint64> pids;
        // With the multiline option, ^ matches at each line start. Each stub begins with its pid
        // and "args", so pids come in the order the stubs wrote their first lines.
        static const QRegularExpression args(QStringLiteral("^(\\d+) args "),
                                             QRegularExpression::MultilineOption);
        for (auto it = args.globalMatch(stubLog()); it.hasNext();)
            pids << it.next().captured(1).toLongLong();
        return pids;
    }
    // The stubs the program started that still run.
    QList<qint64> runningStubs() const
    {
        QList<qint64> pids;
        const QString parent = QString::number(master.programPid());
        // A /proc/<pid>/stat line reads "pid (comm) state ppid ...". Splitting after the last ')'
        // copes with blanks in comm, and leaves the state in field 0 and the parent pid in field
        // 1. A non-numeric entry such as "self" gives 0 and is skipped. A missing field gives an
        // empty string.
        for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
            if (entry.toLongLong() <= 0 || !stat.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(stat.readAll());
            const QStringList fields = text.mid(text.lastIndexOf(u')') + 2).split(u' ');
            // Keeps only stubs whose parent is the monitor and that are not zombies, since a
            // zombie has exited but has not been reaped.
            if (text.contains(QStringLiteral("(stubclipagent)")) && fields.value(1) == parent &&
                fields.value(0) != QStringLiteral("Z"))
                pids << entry.toLongLong();
        }
        return pids;
    }
    static bool running(qint64 pid)
    {
        // A pid whose stat cannot be opened has gone. The character two places after the last ')'
        // is the state, and "Z" counts as not running.
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray text = stat.readAll();
        return text.mid(text.lastIndexOf(')') + 2, 1) != "Z";
    }
    void fileTrans(const QString &id, const QString &status)
    {
        // The id also names the file "/d/<id>", and the control is the peer the stub registered
        // for. Tests vary only the status.
        master.sendLine(QStringLiteral(R"({"command":"FILETRANS","idfile":"%1","filename":"/d/%1",)"
                                       R"("progress":"100","control":"%2","operation":"RECEIVE",)"
                                       R"("status":"%3","filesize":"2048","OnClipboard":"1"})")
                            .arg(id, kPeer, status));
    }

    QTemporaryDir m_dir;
    // Declared after m_dir, so master is destroyed before the directory, since members are
    // destroyed in reverse order.
    FakeMaster master;
};

TEST_F(ClipAgentEndToEnd, TheAgentStartsWithItsArgumentsAndReceivesTheFileList)
{
    startProgram();
    prepare();
    // In the stub log, "<-" marks what the stub received and "->" what it sent.
    ASSERT_TRUE(waitForStub(QStringLiteral("<- {\"command\":\"INFOCLPRD\"")))
        << stubLog().toStdString();
    const QString log = stubLog();
    // The stub gets four arguments: the monitor's pid, the peer, "1", and the logs folder with a
    // blank on each side.
    EXPECT_TRUE(log.contains(QStringLiteral(R"(args {"args":["%1","peer one","1"," %2 "]})")
                                 .arg(QString::number(master.programPid()), master.logsFolder())))
        << log.toStdString();
    EXPECT_LT(log.indexOf(QStringLiteral(R"(<- {"command":"WHOAREYOU"})")),
              log.indexOf(QStringLiteral(R"(-> {"command":"IAMTHIS","PeerID":"peer one")")));
    EXPECT_TRUE(log.contains(QStringLiteral(
        R"(<- {"command":"INFOCLPRD","PeerID":"peer one","numfiles":"1","file1":{"id":"f1",)"
        R"("name":"a.txt","fullname":"C:\\docs\\a.txt","size":"2048","lastwrite":"w","type":"F"}})")));

    // New files announced: the running agent is told to stop, a second one starts, and the first
    // one, which stays after CLOSE, is ended.
    prepare();
    // The second announcement starts a second stub, so INFOCLPRD must appear twice.
    EXPECT_TRUE(waitForStub(QStringLiteral("<- {\"command\":\"INFOCLPRD\""), 2));
    EXPECT_TRUE(waitForStub(QStringLiteral(R"(<- {"command":"CLOSE"})")));
    const QList<qint64> pids = stubPids();
    ASSERT_EQ(pids.size(), 2);
    // pids[0] is the first stub. It stays after CLOSE, so the monitor itself must end it, while
    // the second stub goes on running.
    EXPECT_TRUE(PumpUntil([&] { return !running(pids[0]); }, FakeMaster::kWaitMs));
    EXPECT_TRUE(running(pids[1]));
}

TEST_F(ClipAgentEndToEnd, AnnouncementsBackToBackLeaveOneAgent)
{
    // Three announcements in a row, for p1, p2 and p3, start a stub each.
    startProgram();
    // The earlier agents have not said who they are when the next announcement comes.
    for (const char *peer : {"p1", "p2", "p3"})
        prepare(QString::fromLatin1(peer));
    // The leading blank matches right after the pid at the start of p3's stub's line.
    const QString lastIAmThis = QStringLiteral(R"( -> {"command":"IAMTHIS","PeerID":"p3")");
    ASSERT_TRUE(waitForStub(lastIAmThis)) << stubLog().toStdString();
    // The stubs write their lines side by side: the last one is known by its peer.
    const QString log = stubLog();
    const qsizetype at = log.indexOf(lastIAmThis);
    const QList<qint64> last{
        log.mid(log.lastIndexOf(u'\n', at) + 1).section(u' ', 0, 0).toLongLong()};
    // In the end, only p3's stub may still run as the monitor's child.
    EXPECT_TRUE(PumpUntil([&] { return runningStubs() == last; }, FakeMaster::kWaitMs));
}

TEST_F(ClipAgentEndToEnd, ThePasteTargetReachesTheMasterWithALargeSizeIntact)
{
    // The stub sends this line as the agent. 3000000000 does not fit in 32 bits and must reach the
    // master unchanged.
    master.setEnvironment(QStringLiteral("CORVANE_STUBAGENT_SEND"),
                          QStringLiteral(R"({"command":"RECLFI","file":{"PeerID":"peer one",)"
                                         R"("completepath":"/home/u/Desktop/a.txt",)"
                                         R"("size":"3000000000"}})"));
    startProgram();
    prepare();
    // The monitor forwards the stub's PeerID and size as peer and filesize.
    const auto reclfi = master.readCommand(QStringLiteral("RECLFI"));
    ASSERT_TRUE(reclfi) << stubLog().toStdString();
    EXPECT_EQ(reclfi->value(QStringLiteral("$.peer")), kPeer);
    EXPECT_EQ(reclfi->value(QStringLiteral("$.completepath")),
              QStringLiteral("/home/u/Desktop/a.txt"));
    EXPECT_EQ(reclfi->value(QStringLiteral("$.filesize")), QStringLiteral("3000000000"));
}

TEST_F(ClipAgentEndToEnd, TheAgentHearsHowItsTransfersEnd)
{
    startProgram();
    prepare();
    ASSERT_TRUE(waitForStub(QStringLiteral("<- {\"command\":\"INFOCLPRD\"")));
    // Transfer 41 goes from TRANSFERING to COMPLETED, and the stub is told ENDFILE with "Shared"
    // before the id. A completed transfer must not close the agent.
    fileTrans(QStringLiteral("41"), QStringLiteral("TRANSFERING"));
    fileTrans(QStringLiteral("41"), QStringLiteral("COMPLETED"));
    EXPECT_TRUE(waitForStub(QStringLiteral(R"(<- {"command":"ENDFILE","shared":"Shared41"})")));
    EXPECT_FALSE(stubLog().contains(QStringLiteral(R"(<- {"command":"CLOSE"})")));
    // A cancelled transfer, here for another id, sends the agent CLOSE.
    fileTrans(QStringLiteral("42"), QStringLiteral("CANCELLED"));
    EXPECT_TRUE(waitForStub(QStringLiteral(R"(<- {"command":"CLOSE"})")));
}

TEST_F(ClipAgentEndToEnd, AnEndedControlConnectionStopsTheAgents)
{
    startProgram();
    prepare();
    ASSERT_TRUE(waitForStub(QStringLiteral("<- {\"command\":\"INFOCLPRD\"")));
    // CTRDISCONNECT with control "c9" is enough for the stub to get CLOSE.
    master.sendLine(QStringLiteral(R"({"command":"CTRDISCONNECT","control":"c9"})"));
    EXPECT_TRUE(waitForStub(QStringLiteral(R"(<- {"command":"CLOSE"})")));
}

TEST_F(ClipAgentEndToEnd, AProcessOfAnotherUserIsRefusedBeforeWhoAreYou)
{
    // Becoming another user needs root, so the test is skipped otherwise.
    if (::geteuid() != 0)
        GTEST_SKIP() << "becoming another user needs root";
    startProgram();
    // The test starts the stub itself, with the arguments the monitor would give it and the
    // monitor's pid. An environment variable makes the stub become nobody.
    QProcess stranger;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CORVANE_STUBAGENT_LOG"), stubLogPath());
    env.insert(QStringLiteral("CORVANE_STUBAGENT_USER"), QStringLiteral("nobody"));
    stranger.setProcessEnvironment(env);
    // The log is written by the stub after it became nobody.
    QFile(stubLogPath()).open(QIODevice::WriteOnly);
    QFile::setPermissions(stubLogPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ReadOther | QFileDevice::WriteOther);
    QFile::setPermissions(m_dir.path(), QFileDevice::ExeOther | QFileDevice::ReadOwner |
                                            QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    stranger.start(StubClipAgentBin(), {QString::number(master.programPid()), kPeer,
                                        QStringLiteral("1"), QStringLiteral(" /tmp/ ")});
    // After becoming nobody, the stub sees the disconnect without any "<-" line, so it received
    // nothing, not even WHOAREYOU. The monitor logs the refused client.
    ASSERT_TRUE(waitForStub(QStringLiteral("became nobody"))) << stubLog().toStdString();
    EXPECT_TRUE(waitForStub(QStringLiteral(" disconnected"))) << stubLog().toStdString();
    EXPECT_FALSE(stubLog().contains(QStringLiteral("<- "))) << stubLog().toStdString();
    EXPECT_TRUE(master.waitForLog(QStringLiteral("[TFmain.PipeServCAConnected] client ")));
    // The stub may still be running. Killing and waiting here keeps it from outliving the test.
    stranger.kill();
    stranger.waitForFinished();
}

// Another user's flood of connections: each is refused where the pipe accepts it, the log gets
// one line for the user and at most one more per interval, and the master's commands and the
// monitor's own agents are served meanwhile.
TEST_F(ClipAgentEndToEnd, AnotherUsersConnectionFloodIsRefusedQuietlyWhileAgentsAreServed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "becoming another user needs root";
    // nobody's uid picks out the monitor's log lines about the refused connections.
    const passwd *nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    const QString stranger = QStringLiteral(" of user %1 ").arg(nobody->pw_uid);
    startProgram();
    StrangerFlood flood;
    // The flood runs as nobody against the agent pipe name, which is built from the monitor's pid.
    ASSERT_TRUE(flood.start(QStringLiteral("transfermoncb%1").arg(master.programPid()), 30,
                            QStringLiteral("nobody")));
    ASSERT_TRUE(flood.waitUntilFlooding(FakeMaster::kWaitMs)) << flood.output().toStdString();

    // Each round announces again and waits for that round's INFOCLPRD, proving that agents are
    // still served during the flood.
    for (int round = 1; round <= 3; ++round) {
        prepare();
        ASSERT_TRUE(waitForStub(QStringLiteral("<- {\"command\":\"INFOCLPRD\""), round))
            << stubLog().toStdString();
    }
    // stop() returns how many connections were made. More than 1000 shows that the flood really
    // ran.
    const qint64 made = flood.stop(FakeMaster::kWaitMs);
    EXPECT_GT(made, 1000) << flood.output().toStdString();

    const QStringList lines = master.logText().split(u'\n');
    const qsizetype strangerLines = std::count_if(
        lines.begin(), lines.end(), [&](const QString &line) { return line.contains(stranger); });
    EXPECT_GE(strangerLines, 1);
    // The first line, and a count for each interval that passed while the test ran.
    EXPECT_LE(strangerLines, 4) << made << " connections";
}

TEST_F(ClipAgentEndToEnd, AKilledMonitorTakesItsAgentAlong)
{
    startProgram();
    prepare();
    ASSERT_TRUE(waitForStub(QStringLiteral("<- {\"command\":\"INFOCLPRD\"")));
    ASSERT_EQ(stubPids().size(), 1);
    const qint64 stub = stubPids().first();
    EXPECT_TRUE(running(stub));
    ::kill(pid_t(master.programPid()), SIGKILL);
    ASSERT_TRUE(master.waitForExit());
    EXPECT_TRUE(PumpUntil([&] { return !running(stub); }, FakeMaster::kWaitMs));
}

TEST_F(ClipAgentEndToEnd, AnOrderlyEndEndsTheAgentToo)
{
    startProgram();
    prepare();
    ASSERT_TRUE(waitForStub(QStringLiteral("<- {\"command\":\"INFOCLPRD\"")));
    const qint64 stub = stubPids().value(0);
    // After QUIT the monitor must exit with code 0. The stub is checked at once, without waiting,
    // so it must already have stopped by then.
    master.sendLine(QStringLiteral(R"({"command":"QUIT"})"));
    ASSERT_TRUE(master.waitForExit());
    EXPECT_EQ(master.exitCode(), 0) << master.programOutput().toStdString();
    EXPECT_FALSE(running(stub));
}

} // namespace
