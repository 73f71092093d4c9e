// talkpane as the master sees it: the real program over the real pipe.
#include "support/fakemaster.h"

#include <gtest/gtest.h>

namespace {

// The id passed to the program with -id.
const QString Me = QStringLiteral("987654321");

class TalkpaneE2E : public testing::Test
{
protected:
    // Each test starts the program and waits for it to connect. The first line must be WHOIAM with
    // client type CLICHAT.
    void SetUp() override
    {
        ASSERT_TRUE(master.listen()) << master.error().toStdString();
        ASSERT_TRUE(master.start(TalkpaneBin(), {"-id=" + Me, "-debug=1"}));
        ASSERT_TRUE(master.waitForConnection()) << master.programOutput().toStdString();
        const auto hello = master.readMessage();
        ASSERT_TRUE(hello);
        EXPECT_EQ(hello->value("$.command"), "WHOIAM");
        EXPECT_EQ(hello->value("$.clienttype"), "CLICHAT");
    }

    // WAKEUP is answered by exactly one WAKEUPME: nothing before it may be pending.
    void expectOnlyWakeUpMe()
    {
        // Any line the program sent earlier and that is still unread would be read here instead,
        // and the check would fail.
        ASSERT_TRUE(master.sendLine(R"({"command":"WAKEUP"})"));
        const auto line = master.readMessage();
        ASSERT_TRUE(line) << master.programOutput().toStdString();
        EXPECT_EQ(line->value("$.command"), "WAKEUPME") << line->value("$").toStdString();
    }

    FakeMaster master;
};

TEST_F(TalkpaneE2E, ReceivedMessageRaisesTheWindowOnce)
{
    // The room is opened first, so the message has a room for its sender.
    ASSERT_TRUE(master.sendLine(R"({"command":"OPENCHATROOM","peer":"123456789","Ctype":"H"})"));
    ASSERT_TRUE(
        master.sendLine(R"({"command":"RECEIVECHATMSG","msgtopeer":{"time":)"
                        R"("2024-03-05T14:07:09.000Z","text":"hello","SenderPeer":"123456789"}})"));
    const auto wake = master.readMessage();
    ASSERT_TRUE(wake);
    EXPECT_EQ(wake->value("$.command"), "WAKEUPME");
    bool numeric = false;
    // The handle must parse as an unsigned decimal number greater than zero.
    EXPECT_GT(wake->value("$.handle").toULongLong(&numeric), 0u);
    EXPECT_TRUE(numeric) << wake->value("$.handle").toStdString();
    expectOnlyWakeUpMe();
    // No second WAKEUPME may follow, so the message raised the window exactly once.
    EXPECT_TRUE(master.pendingLines().isEmpty());
}

TEST_F(TalkpaneE2E, LinesSplitAcrossWritesArriveWhole)
{
    // A host room for a peer whose id holds a two-byte character, sent in pieces and split
    // inside that character: the room is found by that id afterwards only if it arrived intact.
    const QByteArray open =
        QStringLiteral(R"({"command":"OPENCHATROOM","peer":"Zoë42","Ctype":"H"})").toUtf8() +
        "\r\n";
    // The line is cut into three writes, at byte 5 and byte 25, and ends in CRLF.
    ASSERT_TRUE(master.sendPieces({open.left(5), open.mid(5, 20), open.mid(25)}));
    // The VIEWCHATROOM answers only if the stored id matches exactly, which shows that the split
    // bytes were joined again.
    ASSERT_TRUE(master.sendSplitCharacter(R"({"command":"VIEWCHATROOM","idclient":"Zoë42"})"));
    const auto wake = master.readMessage();
    ASSERT_TRUE(wake);
    EXPECT_EQ(wake->value("$.command"), "WAKEUPME");
    // Even the CR and the LF arrive in writes of their own.
    ASSERT_TRUE(master.sendPieces({"{\"command\":\"WAK", "EUP\"}", "\r", "\n"}));
    const auto again = master.readMessage();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->value("$.command"), "WAKEUPME");
}

TEST_F(TalkpaneE2E, UnknownMalformedAndIgnoredLinesChangeNothing)
{
    // These lines are not JSON, cut short, an array, a line without a command, a lowercase or
    // unknown command, views of unknown or missing ids, an empty peer, a close of an unknown peer,
    // a message without msgtopeer or without a sender, and an empty line. None of them may produce
    // an answer, and QUIT does not end the program.
    ASSERT_TRUE(master.sendLines({
        "this is not json",
        R"({"command":"RECEIVECHATMSG","msgtopeer":)",
        R"(["an","array"])",
        R"({"nocommand":"WAKEUP"})",
        R"({"command":"wakeup"})",
        R"({"command":"QUIT"})",
        R"({"command":"VIEWCHATROOM","idclient":"nobody"})",
        R"({"command":"VIEWCHATROOM"})",
        R"({"command":"OPENCHATROOM","peer":""})",
        R"({"command":"CLOSECHATROOM","peer":"nobody"})",
        R"({"command":"RECEIVECHATMSG"})",
        R"({"command":"RECEIVECHATMSG","msgtopeer":{"text":"from nobody"}})",
        "",
    }));
    expectOnlyWakeUpMe();
    EXPECT_TRUE(master.pendingLines().isEmpty()) << master.pendingLines().join('\n').toStdString();
    // At least one of the lines must make the pipe handler log an exception, and a message without
    // a sender must be logged as dropped.
    EXPECT_TRUE(master.waitForLog("[TFmain.cmdPipeClientDataIn] EX"));
    EXPECT_TRUE(master.waitForLog("RECEIVECHATMSG without SenderPeer dropped"));
    EXPECT_EQ(master.process().state(), QProcess::Running);
}

TEST_F(TalkpaneE2E, HugeUnbrokenMessageIsCutAndTheWindowStillAnswers)
{
    // One word of 1 MiB: laying it out whole took minutes, with the pipe unread meanwhile.
    const QString word(1024 * 1024, u'w');
    // One word of 1048576 characters, with no break in it, goes into the message text.
    ASSERT_TRUE(master.sendLine(QStringLiteral(R"({"command":"RECEIVECHATMSG","msgtopeer":{)"
                                               R"("text":"%1","SenderPeer":"123456789"}})")
                                    .arg(word)));
    const auto wake = master.readMessage();
    ASSERT_TRUE(wake) << master.programOutput().toStdString();
    EXPECT_EQ(wake->value("$.command"), "WAKEUPME");
    // The log reports the cut with both lengths.
    EXPECT_TRUE(master.waitForLog("RECEIVECHATMSG text of 1048576 characters cut to 65536"));
    expectOnlyWakeUpMe();
    EXPECT_EQ(master.process().state(), QProcess::Running);
}

TEST_F(TalkpaneE2E, ClosingTheLastRoomLeavesTheProgramRunning)
{
    // The room is opened without a Ctype.
    ASSERT_TRUE(master.sendLine(R"({"command":"OPENCHATROOM","peer":"111"})"));
    ASSERT_TRUE(master.sendLine(R"({"command":"CLOSECHATROOM","peer":"111"})"));
    // The room is gone: viewing it does nothing, and the program still answers.
    ASSERT_TRUE(master.sendLine(R"({"command":"VIEWCHATROOM","idclient":"111"})"));
    expectOnlyWakeUpMe();
    EXPECT_TRUE(master.pendingLines().isEmpty());
}

TEST(TalkpaneGate, WithoutAMasterPidTheProgramEndsWithItsLogLine)
{
    // The development run mode makes no exception for the chat window.
    const struct
    {
        QStringList args;
        const char *devRun;
    } cases[] = {{{"-id=1"}, "0"}, {{"-pid=0"}, "0"}, {{"-pid=abc"}, "0"}, {{"-id=1"}, "1"}};
    for (const auto &[args, devRun] : cases) {
        FakeMaster master;
        // The variable is set to 0 or 1 for each case.
        master.setEnvironment("CORVANE_DEVRUN", devRun);
        ASSERT_TRUE(master.startWithArguments(TalkpaneBin(), args));
        ASSERT_TRUE(master.waitForExit()) << args.join(' ').toStdString() << devRun;
        EXPECT_FALSE(master.crashed());
        EXPECT_EQ(master.exitCode(), 0);
        EXPECT_TRUE(master.logText().contains("[TALKPANE] Exited because no Father pid"))
            << args.join(' ').toStdString() << ": " << master.logText().toStdString();
        // The program must end before it ever connects to the master.
        EXPECT_EQ(master.connectionCount(), 0);
    }
}

} // namespace
