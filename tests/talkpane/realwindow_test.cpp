// The master's side of the real-window check (realwindow.sh): talkpane on a real X display,
// two rooms and a short conversation in each. The script looks at the window between the steps;
// each step is a file the test writes in TALKPANE_REALWINDOW_DIR and the script answers with
// "<step>.ok". Without that folder the test has nothing to do.
#include "support/fakemaster.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString Host = QStringLiteral("123456789");
const QString Helper = QStringLiteral("555666777");

class RealWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = qEnvironmentVariable("TALKPANE_REALWINDOW_DIR");
        if (folder.isEmpty() || qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "run by tests/talkpane/realwindow.sh on an X display";
        master.setEnvironment("QT_QPA_PLATFORM", "xcb");
        ASSERT_TRUE(master.listen()) << master.error().toStdString();
        ASSERT_TRUE(master.start(TalkpaneBin(), {"-id=987654321", "-debug=1"}));
        ASSERT_TRUE(master.waitForConnection()) << master.programOutput().toStdString();
        ASSERT_TRUE(master.readCommand("WHOIAM"));
    }

    // Tells the script that a step is reached, with a value, and waits for its answer.
    bool step(const QString &name, const QString &value = {})
    {
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(value.toUtf8());
        file.close();
        return PumpUntil([&] { return QFile::exists(QDir(folder).filePath(name + ".ok")); }, 60000);
    }

    void receive(const QString &peer, const QString &text)
    {
        const QString now =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + 'Z';
        platform::JsonWriter json;
        json.beginObject();
        json.add("command", "RECEIVECHATMSG");
        json.beginObject("msgtopeer");
        json.add("time", now);
        json.add("text", text);
        json.add("SenderPeer", peer);
        json.add("direction", "inbound");
        json.endObject();
        json.endObject();
        ASSERT_TRUE(master.sendLine(json.text()));
    }

    QString folder;
    FakeMaster master;
};

TEST_F(RealWindow, TwoRoomsAndAConversation)
{
    ASSERT_TRUE(master.sendLine(R"({"command":"OPENCHATROOM","peer":"123456789","Ctype":"H"})"));
    ASSERT_TRUE(master.sendLine(R"({"command":"OPENCHATROOM","peer":"555666777","Ctype":"C"})"));
    receive(Helper, "Controls are yours, <b>no markup</b> here.");
    receive(Host, "Hi! Can you see my screen?");
    const auto wake = master.readCommand("WAKEUPME");
    ASSERT_TRUE(wake);
    ASSERT_TRUE(master.readCommand("WAKEUPME"));
    ASSERT_TRUE(step("window", wake->value("$.handle")));

    // The script types a message into the window; the peer answers it.
    const auto sent = master.readCommand("SENDCHATMSG", 60000);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->value("$.msgtopeer.receiverPeer"), Host);
    receive(Host, "Great, the report is in the shared folder.");
    ASSERT_TRUE(master.readCommand("WAKEUPME"));
    ASSERT_TRUE(step("host"));

    receive(Helper, "I will stay in the background.");
    ASSERT_TRUE(master.readCommand("WAKEUPME"));
    ASSERT_TRUE(master.sendLine(R"({"command":"VIEWCHATROOM","idclient":"555666777"})"));
    ASSERT_TRUE(master.readCommand("WAKEUPME"));
    ASSERT_TRUE(step("controls"));

    ASSERT_TRUE(master.sendLine(R"({"command":"CLOSECHATROOM","peer":"123456789"})"));
    ASSERT_TRUE(master.sendLine(R"({"command":"CLOSECHATROOM","peer":"555666777"})"));
    ASSERT_TRUE(master.sendLine(R"({"command":"WAKEUP"})")); // the barrier: shown again after
    ASSERT_TRUE(master.readCommand("WAKEUPME"));
    ASSERT_TRUE(master.sendLine(R"({"command":"OPENCHATROOM","peer":"1","Ctype":"H"})"));
    ASSERT_TRUE(master.sendLine(R"({"command":"CLOSECHATROOM","peer":"1"})"));
    ASSERT_TRUE(master.sendLine(R"({"command":"VIEWCHATROOM","idclient":"nobody"})"));
    ASSERT_TRUE(step("closed"));
    EXPECT_EQ(master.process().state(), QProcess::Running);
}

} // namespace
