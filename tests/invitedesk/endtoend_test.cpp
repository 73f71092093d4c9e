// The inbox as the master sees it: the real program over the real pipe.
#include "support/fakemaster.h"
#include "support/invitelist.h"
#include "support/qtprinters.h"
#include "tools/invitecodes/invitecodes.h"
#include "tools/invitecodes/passphrasefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString kPhrase = QStringLiteral("e2e-phrase-0123456");

// Builds one INVITELIST line of count invitations with ids 0 to count-1, all expiring secondsLeft
// after the real current UTC time, because the program runs on its own clock; the codes use
// kPhrase, which SetUp stores for the program.
QString InviteList(int count, qint64 secondsLeft = 3 * 3600)
{
    const QDateTime expiry = QDateTime::currentDateTimeUtc().addSecs(secondsLeft);
    QList<TestInvite> invites;
    for (int i = 0; i < count; ++i)
        invites.append({QString::number(i), invitecodes::MakeCode(expiry, kPhrase),
                        QStringLiteral("note ") + QString::number(i), QStringLiteral("123456789")});
    return InviteListLine(invites);
}

class InboxEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The program decrypts codes with the phrase stored under invitation in the master's
        // program data folder, and SetUp writes it before any program is started.
        ASSERT_TRUE(invitecodes::WritePassPhraseFile(master.programDataFolder(),
                                                     {{QStringLiteral("invitation"), kPhrase}}));
    }

    // Starts the program and reads its announcement, the first line it sends.
    void startProgram(const QStringList &switches = {})
    {
        // The pipe is opened before the program is started, so it is there when the program
        // connects.
        ASSERT_TRUE(master.listen()) << master.error().toStdString();
        ASSERT_TRUE(master.start(InvitedeskBin(), switches));
        ASSERT_TRUE(master.waitForConnection()) << master.programOutput().toStdString();
        const auto hello = master.readMessage();
        ASSERT_TRUE(hello);
        EXPECT_EQ(hello->value(QStringLiteral("$.command")), QStringLiteral("WHOIAM"));
        EXPECT_EQ(hello->value(QStringLiteral("$.clienttype")), QStringLiteral("INBOX"));
    }
    // The program's answer to a list: WAKEUPME with its window's id.
    void expectWakeUp()
    {
        const auto wake = master.readCommand(QStringLiteral("WAKEUPME"));
        ASSERT_TRUE(wake) << master.programOutput().toStdString();
        // The handle is read as an unsigned number and must be nonzero.
        EXPECT_GT(wake->value(QStringLiteral("$.handle")).toULongLong(), 0u);
    }
    void endBySignalAndExpectCleanEnd()
    {
        // On Unix terminate sends SIGTERM rather than killing the process; the program must then
        // end normally, with exit code 0.
        master.process().terminate();
        ASSERT_TRUE(master.waitForExit()) << master.programOutput().toStdString();
        EXPECT_FALSE(master.crashed());
        EXPECT_EQ(master.exitCode(), 0);
    }

    FakeMaster master;
};

TEST_F(InboxEndToEnd, EveryListAnswersWakeUpMeAlsoWhenEmptyOrRepeated)
{
    startProgram({QStringLiteral("-debug=1")});
    ASSERT_TRUE(master.sendLine(InviteList(3)));
    expectWakeUp();
    // The same three ids again: answered with WAKEUPME even though nothing is added.
    ASSERT_TRUE(master.sendLine(InviteList(3)));
    expectWakeUp();
    // Even an empty list is answered.
    ASSERT_TRUE(master.sendLine(InviteList(0)));
    expectWakeUp();
    // The log keeps the order of its lines: once the last list's line is in, so are the others.
    ASSERT_TRUE(master.waitForLog(QStringLiteral("[TFmain.PipeClientInboxDataIn] found 0")));
    const QString log = master.logText();
    // Only the first list adds entries, and only the second finds them again; the empty list
    // neither adds nor finds.
    EXPECT_EQ(log.count(QStringLiteral("add Invite")), 3);
    EXPECT_EQ(log.count(QStringLiteral("invite found")), 3);
    endBySignalAndExpectCleanEnd();
}

TEST_F(InboxEndToEnd, GarbageAndUnknownCommandsLeaveItRunning)
{
    startProgram({QStringLiteral("-debug=1")});
    // None of these lines is a usable command; the valid list that follows shows the program still
    // reads its pipe afterwards.
    ASSERT_TRUE(master.sendLines({
        QStringLiteral("this is no JSON"),
        QStringLiteral("[1,2,3]"),
        QStringLiteral(R"({"nocommand":"1"})"),
        QStringLiteral(R"({"command":"NOSUCH"})"),
        QStringLiteral(R"({"command":"INVITELIST","invites":"not a list"})"),
        QStringLiteral(R"({"command":"INVITELIST","invites":[1,"x",{"id":{}}]})"),
        QStringLiteral(R"({"command":"CHANGELANG","language":"../../etc/passwd"})"),
    }));
    ASSERT_TRUE(master.sendLine(InviteList(1)));
    expectWakeUp();
    // At least one of the bad lines is logged as a general error.
    EXPECT_TRUE(master.waitForLog(QStringLiteral("[TFmain.PipeClientInboxDataIn] general error")));
    EXPECT_EQ(master.process().state(), QProcess::Running);
    endBySignalAndExpectCleanEnd();
}

TEST_F(InboxEndToEnd, AnImpostorServerGetsNoAnnouncement)
{
    // The program connects to this server, drops the connection and sends nothing, not even
    // WHOIAM.
    ASSERT_TRUE(master.listenAsImpostor()) << master.error().toStdString();
    ASSERT_TRUE(master.start(InvitedeskBin()));
    ASSERT_TRUE(master.waitForConnection()) << master.programOutput().toStdString();
    ASSERT_TRUE(master.waitForDisconnect());
    ASSERT_TRUE(master.waitForLog(QStringLiteral("[TFmain.PipeClientInboxConnected]")));
    // history holds what the program sent; empty means not even the announcement arrived.
    EXPECT_TRUE(master.history().isEmpty()) << master.history().join(u'\n').toStdString();
    endBySignalAndExpectCleanEnd();
}

TEST_F(InboxEndToEnd, WithoutAMasterPidItEndsAtOnceSilently)
{
    // Started with no arguments, so no -pid switch names a master.
    ASSERT_TRUE(master.startWithArguments(InvitedeskBin(), {}));
    ASSERT_TRUE(master.waitForExit()) << master.programOutput().toStdString();
    EXPECT_EQ(master.exitCode(), 0);
    // The program ends before it writes any log line.
    EXPECT_TRUE(master.logText().isEmpty()) << master.logText().toStdString();
}

// The master named in pid_inbox.ini replaces the switch's: the inbox ends with the master it
// serves, not with the process the switch names.
TEST_F(InboxEndToEnd, EndsWithTheMasterNamedInItsPidFile)
{
    // The master runs as its own process, so killMaster can end it while this test process, which
    // the -pid switch names, keeps running.
    ASSERT_TRUE(master.listenInOwnProcess()) << master.error().toStdString();
    QFile pidFile(master.appDataFolder() + QStringLiteral("pid_inbox.ini"));
    ASSERT_TRUE(pidFile.open(QIODevice::WriteOnly));
    pidFile.write(QStringLiteral("[remote]\npid=%1\n").arg(master.masterPid()).toUtf8());
    pidFile.close();
    // The switch names a process that goes on running: this one.
    ASSERT_TRUE(master.startWithArguments(
        InvitedeskBin(), {QStringLiteral("-pid=%1").arg(QCoreApplication::applicationPid())}));
    // WHOIAM shows the program is connected and running before the master is killed.
    ASSERT_TRUE(master.readCommand(QStringLiteral("WHOIAM")))
        << master.programOutput().toStdString();
    ASSERT_TRUE(master.killMaster());
    ASSERT_TRUE(master.waitForExit()) << master.programOutput().toStdString();
    EXPECT_EQ(master.exitCode(), 0);
    // Exactly one log line names the pid from the file; the process named by the switch is still
    // alive, so only the file's master can have ended the inbox.
    EXPECT_EQ(
        master.logText().count(QStringLiteral("master process %1 ended").arg(master.masterPid())),
        1)
        << master.logText().toStdString();
}

TEST_F(InboxEndToEnd, ClosingWithManyRowsEndsPromptly)
{
    startProgram({QStringLiteral("-debug=1")});
    // Fifty rows, then fifty refreshes, then terminate: the program must still end cleanly within
    // the wait of waitForExit.
    ASSERT_TRUE(master.sendLine(InviteList(50)));
    expectWakeUp();
    // The refresh passes run while the end comes.
    ASSERT_TRUE(master.sendLine(InviteList(50)));
    expectWakeUp();
    endBySignalAndExpectCleanEnd();
}

} // namespace
