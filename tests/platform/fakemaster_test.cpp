// The fake master the end-to-end tests rely on, driven here by an in-process pipe client and
// small shell commands in place of a program.
#include "foundation/threadqueue.h"
#include "support/fakemaster.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

using platform::PipeClient;

namespace {

class FakeMasterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        QObject::connect(&client, &PipeClient::dataIn, [this](const QByteArray &bytes, bool) {
            got << QString::fromUtf8(bytes);
        });
    }

    bool connectClient()
    {
        client.setPipeName(master.pipeName());
        return client.connectToServer() && master.waitForConnection();
    }

    FakeMaster master;
    PipeClient client;
    QStringList got;
};

TEST_F(FakeMasterTest, ServesTheMasterPipeOfItsOwnPid)
{
    ASSERT_TRUE(master.listen()) << master.error().toStdString();
    EXPECT_EQ(master.masterPid(), ::getpid());
    EXPECT_EQ(master.pipeName(), QStringLiteral("clientremotepipeipworks%1").arg(::getpid()));
    ASSERT_TRUE(connectClient());
    EXPECT_EQ(client.serverProcessId(), master.masterPid());
    EXPECT_EQ(master.clientCredentials(master.currentConnection())->pid, ::getpid());

    ASSERT_TRUE(client.sendLine(R"({"command":"WHOIAM","clienttype":"CLIXFR"})"));
    ASSERT_TRUE(client.sendLine("not json"));
    ASSERT_TRUE(client.sendLine(R"({"command":"OTHER"})"));
    const auto whoiam = master.readMessage();
    ASSERT_TRUE(whoiam);
    EXPECT_EQ(whoiam->value("$.clienttype"), "CLIXFR");
    ASSERT_TRUE(master.readCommand("OTHER"));
    EXPECT_EQ(master.history().size(), 3);
    EXPECT_FALSE(master.readLine(0));
}

TEST_F(FakeMasterTest, AnImpostorServesUnderAnotherLiveProcess)
{
    ASSERT_TRUE(master.listenAsImpostor()) << master.error().toStdString();
    EXPECT_NE(master.masterPid(), ::getpid());
    EXPECT_EQ(::kill(pid_t(master.masterPid()), 0), 0);
    ASSERT_TRUE(connectClient());
    EXPECT_NE(client.serverProcessId(), master.masterPid());
}

TEST_F(FakeMasterTest, SendsWholeSplitAndJoinedLines)
{
    ASSERT_TRUE(master.listen());
    ASSERT_TRUE(connectClient());
    ASSERT_TRUE(master.sendLine("one"));
    ASSERT_TRUE(master.sendLines({"two", "three"}));
    ASSERT_TRUE(master.sendPieces({"fo", "ur\r", "\n"}));
    EXPECT_EQ(client.bufferedBytes(), 0);
    ASSERT_TRUE(master.sendSplitCharacter(QString::fromUtf8("f\u00fcnf")));
    ASSERT_TRUE(PumpUntil([&] { return got.size() == 5; }));
    EXPECT_EQ(got, QStringList({"one", "two", "three", "four", QString::fromUtf8("f\u00fcnf")}));
}

TEST_F(FakeMasterTest, ClosesThePipeAndTakesTheReconnection)
{
    ASSERT_TRUE(master.listen());
    ASSERT_TRUE(connectClient());
    const int first = master.currentConnection();
    bool gone = false;
    QObject::connect(&client, &PipeClient::disconnected, [&] { gone = true; });
    master.closePipe();
    EXPECT_FALSE(master.isConnected());
    ASSERT_TRUE(PumpUntil([&] { return gone; }));
    ASSERT_TRUE(connectClient());
    EXPECT_NE(master.currentConnection(), first);
    EXPECT_EQ(master.connectionCount(), 2);
    client.disconnectFromServer();
    EXPECT_TRUE(master.waitForDisconnect());
}

TEST_F(FakeMasterTest, StartsAProgramWithThePidAndItsOwnProgramData)
{
    ASSERT_TRUE(master.listen());
    EXPECT_TRUE(QDir(master.logsFolder()).exists());
    EXPECT_TRUE(QDir(master.langFolder()).exists());
    // A stand-in program: it logs its switches and where its data lives, then ends with 3.
    const QString script = master.programDataFolder() + "prog.sh";
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n"
               "printf '\\357\\273\\277%s %s %s' \"$1\" \"$2\" \"$PROGRAMDATA/\" > "
               "\"$PROGRAMDATA/CorvaneRemote/Logs/prog_20260301.log\"\n"
               "exit 3\n");
    file.close();
    file.setPermissions(file.permissions() | QFile::ExeOwner);

    ASSERT_TRUE(master.start(script, {"-debug=1"})) << master.error().toStdString();
    ASSERT_TRUE(master.waitForExit());
    EXPECT_EQ(master.exitCode(), 3) << master.programOutput().toStdString();
    EXPECT_FALSE(master.crashed());
    EXPECT_EQ(master.logText(), QStringLiteral("-pid=%1 -debug=1 %2")
                                    .arg(master.masterPid())
                                    .arg(master.programDataFolder()));
    EXPECT_TRUE(master.waitForLog("-debug=1", 0));
}

// Runs a stand-in program that reports as a sanitizer does, then goes on running until the
// master, going away, kills it.
void RunAProgramThatReportsAndIsKilled()
{
    FakeMaster master;
    ASSERT_TRUE(master.startWithArguments(
        "sh", {"-c", "echo '==7==ERROR: AddressSanitizer: SEGV' >&2; exec sleep 600"}));
    ASSERT_TRUE(PumpUntil([&] { return master.programOutput().contains("SEGV"); }));
}

// A program left running to the end of a test is killed there, so only its output tells of a
// sanitizer report it made on the way.
TEST(FakeMasterReports, ASanitizerReportOfTheProgramFailsTheTest)
{
    struct Case
    {
        const char *output;
        bool report;
    };
    const Case cases[] = {
        {"==7==ERROR: AddressSanitizer: heap-use-after-free on address 0x1", true},
        {"==7==ERROR: LeakSanitizer: detected memory leaks", true},
        {"WARNING: ThreadSanitizer: data race (pid=7)", true},
        {"frame/masterlink.cpp:9:5: runtime error: signed integer overflow", true},
        {"QStandardPaths: XDG_RUNTIME_DIR not set", false},
        {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FakeMaster::HasSanitizerReport(c.output), c.report) << c.output;

    EXPECT_NONFATAL_FAILURE(RunAProgramThatReportsAndIsKilled(),
                            "the program printed a sanitizer report");
}

// Starting a program leaves the starting thread's locks seen by the thread sanitizer: a value
// handed to another thread through a queue afterwards is no race.
TEST(FakeMasterReports, AHandOverAfterStartingAProgramIsNoRace)
{
    FakeMaster master;
    ASSERT_TRUE(master.startWithArguments("true", {}));
    ASSERT_TRUE(master.waitForExit());

    TThreadQueue<int> queue;
    int handed = 0;
    int seen = 0;
    std::jthread taker([&] {
        int entry = 0;
        if (queue.Pop(entry))
            seen = handed;
    });
    handed = 42;
    queue.Push(1);
    taker.join();
    EXPECT_EQ(seen, 42);
}

} // namespace
