/*
 * Tests TClipAgentServer over a real abstract socket, with InProcessAgent clients and a TestLog
 * that records every log line. A FakeMaster receives the RECLFI the server forwards. The fixture
 * hands the server the link, the registry, the files pointer and a lambda that calls the
 * replaceable peerCheck. Tests can therefore switch files between pending and nothing pending, or
 * change the peer check after the server has been built. Most tests read messages by number
 * (WHOAREYOU first, then the list) and use quietAfter(n) to show that nothing follows the n-th.
 */
#include "frame/framevars.h"
#include "frame/masterlink.h"
#include "support/fakemaster.h"
#include "support/inprocessagent.h"
#include "support/qtprinters.h"
#include "support/testlog.h"
#include "transfermon/clipagentserver.h"
#include "transfermon/clipfilelist.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

namespace transfermon {
namespace {

// Every line logged by the server's handler for incoming data begins with this prefix.
const QString kDataIn = QStringLiteral("[TFmain.PipeServCADataIn]");

using Agent = InProcessAgent;

// Wraps InProcessAgent::IAmThis and defaults the app to the name that counts as a clipboard agent.
QString IAmThis(const QString &peer, const QString &app = QStringLiteral("ClipAgent"))
{
    return InProcessAgent::IAmThis(peer, app);
}

const QString kWhoAreYou = QStringLiteral(R"({"command":"WHOAREYOU"})");
const QString kClose = QStringLiteral(R"({"command":"CLOSE"})");
const QString kInfoClprd = QStringLiteral(R"({"command":"INFOCLPRD"})");

class ClipAgentServerTest : public ::testing::Test
{
protected:
    // The lambda captures this and reads peerCheck on every connection, so a test that assigns
    // peerCheck after construction changes what the server decides.
    ClipAgentServerTest()
        : server(link, registry, files,
                 [this](const platform::PeerCredentials &peer) { return peerCheck(peer); })
    {
        // Set to this process's id before Listen. The destructor puts it and
        // GV_IsMasterPipeConnected back to their starting values for the next test.
        GV_FatherPID = std::int32_t(::getpid());
        // The pipe name comes from kPipeId through pipeNameFor, the same way agents find it.
        EXPECT_TRUE(server.Listen(kPipeId));
    }
    ~ClipAgentServerTest() override
    {
        GV_FatherPID = 0;
        GV_IsMasterPipeConnected = false;
    }

    // Files pending for peer "p1".
    void pendFiles()
    {
        // Replaces the whole list with one file for p1. Tests reset files to show the server that
        // nothing is pending.
        files = std::make_unique<TFileClipBoardReceived>(QStringLiteral("p1"));
        files->SetFileInClipboard(QStringLiteral("11"), QStringLiteral("C:\\a.txt"), 10,
                                  QStringLiteral("w"), QStringLiteral("F"));
    }
    // A connected agent that has read WHOAREYOU.
    std::unique_ptr<Agent> agent()
    {
        // message(n) gives the n-th message the client has received. A freshly connected client
        // must first get WHOAREYOU.
        auto a = std::make_unique<Agent>(TClipAgentServer::pipeNameFor(kPipeId));
        EXPECT_TRUE(a->connect());
        EXPECT_EQ(a->message(1), kWhoAreYou);
        return a;
    }
    // An agent registered for peer as ClipAgent with files pending; it has read the list.
    std::unique_ptr<Agent> registeredAgent(const QString &peer = QStringLiteral("p1"))
    {
        // A list is made only if the test has not set one, so tests that prepare their own files
        // keep them.
        if (!files)
            pendFiles();
        auto a = agent();
        a->send(IAmThis(peer));
        EXPECT_TRUE(a->message(2).startsWith(QStringLiteral(R"({"command":"INFOCLPRD")")));
        return a;
    }
    // Both helpers match only at the start of a log line.
    bool logged(const QString &start) { return loggedTimes(start) > 0; }
    qsizetype loggedTimes(const QString &start)
    {
        const QStringList lines = log.texts();
        return std::count_if(lines.begin(), lines.end(),
                             [&](const QString &line) { return line.startsWith(start); });
    }

    // A pipe of its own, beside a monitor or another test program that may run now.
    const std::int64_t kPipeId = 3'000'000'000LL + ::getpid();
    TestLog log;
    FakeMaster master;
    frame::MasterLink link{frame::MasterLinkConfig::transfermon()};
    TConnectedIdsOnPipe registry;
    std::unique_ptr<TFileClipBoardReceived> files;
    // The default check only admits processes of the same user and session. The refusal test
    // replaces it.
    std::function<bool(const platform::PeerCredentials &)> peerCheck =
        TClipAgentServer::SameUserAndSession();
    // Declared last, so it is built after every member it is given, since members are initialized
    // in declaration order.
    TClipAgentServer server;
};

// In both states the client gets WHOAREYOU and then nothing. Pending files go out only after
// IAMTHIS. The second pass makes files pending first.
TEST_F(ClipAgentServerTest, WhoAreYouComesFirstWithOrWithoutPendingFiles)
{
    for (const bool pending : {false, true}) {
        if (pending)
            pendFiles();
        Agent a(TClipAgentServer::pipeNameFor(kPipeId));
        ASSERT_TRUE(a.connect());
        EXPECT_EQ(a.message(1), kWhoAreYou) << pending;
        EXPECT_TRUE(a.quietAfter(1));
    }
}

// The first refusal of a user gets its line; the next ones are counted into one line.
TEST_F(ClipAgentServerTest, AProcessOfAnotherUserOrSessionIsRefusedBeforeWhoAreYou)
{
    // Every client is refused. The short refusal interval lets the counted summary line appear
    // while the test waits.
    peerCheck = [](const platform::PeerCredentials &) { return false; };
    server.pipe().setRefusalInterval(100);
    // Each refused client is cut off before it receives even WHOAREYOU.
    for (int i = 0; i < 3; ++i) {
        Agent a(TClipAgentServer::pipeNameFor(kPipeId));
        a.connect();
        EXPECT_TRUE(a.gone());
        EXPECT_TRUE(a.received.isEmpty());
    }
    const QString connected = QStringLiteral("[TFmain.PipeServCAConnected] ");
    const QString user = QString::number(::geteuid());
    // Exactly one "client " line is logged, for the first refusal. The other two clients are
    // counted into a single "2 more clients" line, which PumpUntil waits for until the interval
    // has passed.
    EXPECT_EQ(loggedTimes(connected + QStringLiteral("client ")), 1);
    EXPECT_TRUE(logged(connected + QStringLiteral("client 1 process %1 of user %2 is not of this "
                                                  "user and session: disconnected")
                                       .arg(::getpid())
                                       .arg(user)))
        << log.texts().join(u'\n').toStdString();
    const QString counted = connected + QStringLiteral("2 more clients of user ") + user +
                            QStringLiteral(" refused since ");
    ASSERT_TRUE(PumpUntil([&] { return logged(counted); }))
        << log.texts().join(u'\n').toStdString();
    EXPECT_TRUE(registry.empty());
}

// The cases: an agent with files pending is registered and gets the list. An agent with nothing
// pending is dropped unregistered. Another app is registered but gets no list. A message without
// App, or with an empty PeerID, is an error and drops the connection.
TEST_F(ClipAgentServerTest, IAmThisRegistersAndAnswersAsTheCaseWants)
{
    const struct
    {
        const char *name;
        bool pending;
        QString message;
        QStringList registered; // "peer/app"
        bool gotList;
        bool disconnected;
        QString line; // a log line that begins so
    } cases[] = {
        {"an agent while files are pending",
         true,
         IAmThis(QStringLiteral("p1")),
         {QStringLiteral("p1/ClipAgent")},
         true,
         false,
         kDataIn + QStringLiteral(" GC_PCOMM_IAMTHIS add ClipAgent -> p1|")},
        {"an agent while nothing is pending",
         false,
         IAmThis(QStringLiteral("p1")),
         {},
         false,
         true,
         kDataIn + QStringLiteral(" GV_FileClipBoardReceived NILL disconnect utility ")},
        {"another program while files are pending",
         true,
         IAmThis(QStringLiteral("p1"), QStringLiteral("Viewer")),
         {QStringLiteral("p1/Viewer")},
         false,
         false,
         kDataIn + QStringLiteral(" GC_PCOMM_IAMTHIS add Viewer -> p1|")},
        {"without App",
         true,
         QStringLiteral(R"({"command":"IAMTHIS","PeerID":"p1"})"),
         {},
         false,
         true,
         kDataIn + QStringLiteral(" MSG error, close connection ")},
        {"with an empty PeerID",
         true,
         IAmThis(QString()),
         {},
         false,
         true,
         kDataIn + QStringLiteral(" MSG error, close connection ")},
    };
    for (const auto &c : cases) {
        // Each case starts with an empty registry and no files, then adds files only when it wants
        // them pending.
        registry.clear();
        files.reset();
        if (c.pending)
            pendFiles();
        auto a = agent();
        a->send(c.message);
        if (c.gotList) {
            EXPECT_EQ(a->message(2),
                      QStringLiteral(R"({"command":"INFOCLPRD","PeerID":"p1","numfiles":"1",)"
                                     R"("file1":{"id":"11","name":"a.txt","fullname":"C:\\a.txt",)"
                                     R"("size":"10","lastwrite":"w","type":"F"}})"))
                << c.name;
        }
        if (c.disconnected) {
            EXPECT_TRUE(a->gone()) << c.name;
        } else {
            // A kept connection must stay quiet after WHOAREYOU and, if one was sent, the list.
            EXPECT_TRUE(a->quietAfter(c.gotList ? 2 : 1)) << c.name;
        }
        QStringList registered;
        for (const TConnectedIdOnPipe &entry : registry)
            registered << entry.idRemote + u'/' + entry.App;
        EXPECT_EQ(registered, c.registered) << c.name;
        EXPECT_TRUE(logged(c.line)) << c.name;
    }
}

// Extra members in a request are ignored, and the resent list matches the first one. Once nothing
// is pending the request gets no answer. A connection that never registered gets nothing even
// while files are pending, and the refusal is logged.
TEST_F(ClipAgentServerTest, TheListIsSentAgainOnRequestOnlyToARegisteredConnection)
{
    auto a = registeredAgent();
    a->send(QStringLiteral(R"({"command":"INFOCLPRD","extra":"ignored"})"));
    EXPECT_EQ(a->message(3), a->message(2));
    files.reset();
    a->send(QStringLiteral(R"({"command":"INFOCLPRD"})"));
    EXPECT_TRUE(a->quietAfter(3));

    pendFiles();
    auto stranger = agent();
    stranger->send(QStringLiteral(R"({"command":"INFOCLPRD"})"));
    EXPECT_TRUE(stranger->quietAfter(1));
    EXPECT_TRUE(logged(kDataIn + QStringLiteral(" INFOCLPRD from client ")));
}

// Messages split on the line break, so the first write holds two messages. The answers are
// WHOAREYOU, the list sent without asking, and the list on request. The half message from b draws
// no answer until its rest arrives, and then b is registered as the second entry.
TEST_F(ClipAgentServerTest, TwoMessagesInOneWriteAndOneMessageInTwoWrites)
{
    pendFiles();
    auto a = agent();
    a->send(IAmThis(QStringLiteral("p1")) + QStringLiteral("\r\n") +
            QStringLiteral(R"({"command":"INFOCLPRD"})"));
    EXPECT_FALSE(a->message(3).isEmpty()); // the list unasked, then on request

    auto b = agent();
    const QString message = IAmThis(QStringLiteral("p2"));
    b->send(message.left(10));
    EXPECT_TRUE(b->quietAfter(1));
    b->send(message.mid(10));
    EXPECT_TRUE(b->message(2).startsWith(QStringLiteral(R"({"command":"INFOCLPRD")")));
    EXPECT_EQ(registry.size(), 2u);
}

// A non-JSON line, a trailing comma, and an object without command next to one with an unknown
// command are each logged while the connection stays. The third message is the answer to the final
// valid request.
TEST_F(ClipAgentServerTest, BadInputIsLoggedAndServingGoesOn)
{
    auto a = registeredAgent();
    a->send(QStringLiteral("not json at all"));
    a->send(QStringLiteral(R"({"command":"INFOCLPRD",})"));
    a->send(QStringLiteral(R"({"nocommand":"1"}{"command":"NOSUCH"})"));
    a->send(QStringLiteral(R"({"command":"INFOCLPRD"})"));
    EXPECT_FALSE(a->message(3).isEmpty());
    EXPECT_TRUE(logged(kDataIn + QStringLiteral(" client 1 sent text that is no JSON object")));
    EXPECT_TRUE(logged(kDataIn + QStringLiteral(" client 1 EX ")));
}

// The escaped quote keeps the string open, so the server drops that message alone and logs it
// once. The three later requests, each in its own write, are still answered: WHOAREYOU, the list,
// then three answers make five.
TEST_F(ClipAgentServerTest, AMessageThatNeverEndsCostsOnlyItself)
{
    auto a = registeredAgent();
    // A Windows path ending in a backslash: the string never ends.
    ASSERT_TRUE(a->sendAlone(QStringLiteral(R"({"command":"RECLFI","file":{"PeerID":"p",)"
                                            R"("completepath":"C:\dir\","size":"1"}})")));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(a->sendAlone(kInfoClprd));
    // The list unasked, then three answers.
    EXPECT_FALSE(a->message(5).isEmpty());
    EXPECT_EQ(loggedTimes(kDataIn + QStringLiteral(" client 1 sent a message that never ended, "
                                                   "dropped: {\"command\":\"RECLFI\"")),
              1);
}

// Each RECLFI for p9, a peer this connection did not register, is refused. kRefusalRun - 1 of them
// followed by a handled INFOCLPRD resets the count, so two such runs never drop the client, and it
// gets both answers as messages 3 and 4.
TEST_F(ClipAgentServerTest, ARunOfRefusedMessagesDropsTheConnection)
{
    const QString kRefusedRun = QStringLiteral(" messages refused in a row, disconnected");
    // Refusals between handled messages do not add up.
    auto a = registeredAgent();
    QString refused;
    for (int i = 1; i < TClipAgentServer::kRefusalRun; ++i)
        refused += QStringLiteral(R"({"command":"RECLFI","file":{"PeerID":"p9",)"
                                  R"("completepath":"/x","size":"1"}})");
    a->send(refused + kInfoClprd + refused + kInfoClprd);
    EXPECT_FALSE(a->message(4).isEmpty());
    EXPECT_TRUE(a->quietAfter(4));
    EXPECT_FALSE(logged(kDataIn + QStringLiteral(" client 1: ")));

    // A client that never said who it is, asking over and over.
    auto stranger = agent();
    QString flood;
    for (int i = 0; i < 1000; ++i)
        flood += kInfoClprd;
    stranger->send(flood);
    EXPECT_TRUE(stranger->gone());
    EXPECT_EQ(loggedTimes(kDataIn + QStringLiteral(" INFOCLPRD from client 2,")),
              TClipAgentServer::kRefusalRun);
    EXPECT_EQ(loggedTimes(kDataIn + QStringLiteral(" client 2: ") +
                          QString::number(TClipAgentServer::kRefusalRun) + kRefusedRun),
              1);
}

TEST_F(ClipAgentServerTest, AClientThatDoesNotReadIsDroppedBeforeItsAnswersPileUp)
{
    // 1000 files with names of some 160 characters make each list answer large.
    files = std::make_unique<TFileClipBoardReceived>(QStringLiteral("p1"));
    for (int i = 0; i < 1000; ++i) {
        files->SetFileInClipboard(QString::number(i),
                                  QStringLiteral("C:\\copied\\") + QString(150, u'f') +
                                      QString::number(i),
                                  10, QStringLiteral("w"), QStringLiteral("F"));
    }
    // Registers and asks for the list (some 200 KB) again and again, reading nothing.
    QString error;
    // A raw socket is used so that nothing reads the answers. MSG_NOSIGNAL keeps a write to a
    // closed peer from raising SIGPIPE in the test.
    const platform::SocketFd raw =
        platform::ConnectAbstract(TClipAgentServer::pipeNameFor(kPipeId), 2000, &error);
    ASSERT_TRUE(raw.isValid()) << error.toStdString();
    QByteArray requests = IAmThis(QStringLiteral("p1")).toUtf8();
    for (int i = 0; i < 40; ++i)
        requests += kInfoClprd.toUtf8();
    ASSERT_EQ(::send(raw.get(), requests.constData(), size_t(requests.size()), MSG_NOSIGNAL),
              requests.size());
    // The server must drop the client once its unsent answers pass a limit, and then remove its
    // registration.
    EXPECT_TRUE(PumpUntil([&] {
        return logged(QStringLiteral("[TFmain.PipeServCA] client 1 disconnected: more than "));
    }));
    EXPECT_TRUE(PumpUntil([&] { return registry.empty(); }));
}

TEST_F(ClipAgentServerTest, AnotherProcessOnThePipeNameStopsAgentsUntilItLetsGo)
{
    const std::int64_t pid = 4'000'000'000LL + ::getpid();
    const QString name = TClipAgentServer::pipeNameFor(pid);
    // The name is taken first, so the second server's Listen fails and logs the error.
    platform::SocketFd impostor = platform::ListenAbstract(name, nullptr);
    ASSERT_TRUE(impostor.isValid());
    TClipAgentServer second(link, registry, files);
    EXPECT_FALSE(second.Listen(pid));
    EXPECT_TRUE(logged(QStringLiteral("[TFmain.FormCreate] PipeServCA ") + name +
                       QStringLiteral(" listen EX: ")));
    // While the name is taken, ReadyForAgents returns EADDRINUSE and logs that no clipboard agent
    // can connect.
    EXPECT_EQ(second.ReadyForAgents(), EADDRINUSE);
    EXPECT_TRUE(logged(QStringLiteral("[TFmain.PipeServCA] ") + name +
                       QStringLiteral(" listen EX: Address already in use: no clipboard agent ")));

    // Once the other listener lets go, ReadyForAgents returns 0 and agents can connect again. A
    // later call also returns 0 while it is listening.
    impostor.reset();
    EXPECT_EQ(second.ReadyForAgents(), 0);
    Agent a(name);
    ASSERT_TRUE(a.connect());
    EXPECT_EQ(a.message(1), kWhoAreYou);
    EXPECT_EQ(second.ReadyForAgents(), 0);

    // After Close, ReadyForAgents returns ESHUTDOWN and the pipe no longer listens.
    second.Close();
    EXPECT_EQ(second.ReadyForAgents(), ESHUTDOWN);
    EXPECT_FALSE(second.pipe().isListening());
}

TEST_F(ClipAgentServerTest, AMessageOfMoreThanAMebibyteDropsTheConnection)
{
    auto a = registeredAgent();
    // About 1100 KiB with no end of message, more than a mebibyte. The server drops the connection
    // and its registration.
    a->send(QStringLiteral(R"({"command":"INFOCLPRD","pad":")") + QString(1100 * 1024, u'x'));
    EXPECT_TRUE(a->gone());
    EXPECT_TRUE(logged(kDataIn + QStringLiteral(" client 1 sent a message of more than ")));
    EXPECT_TRUE(PumpUntil([&] { return registry.empty(); }));
    // Others are still served.
    auto b = registeredAgent(QStringLiteral("p2"));
}

TEST_F(ClipAgentServerTest, RecLfiReachesTheMasterOnlyFromItsOwnRegisteredPeer)
{
    ASSERT_TRUE(master.listen());
    auto a = registeredAgent(QStringLiteral("p1"));
    auto other = registeredAgent(QStringLiteral("p2"));
    auto stranger = agent();
    // A RECLFI is forwarded only when its PeerID matches a registration of the connection that
    // sent it, and only with PeerID and completepath inside "file". Doubled backslashes inside the
    // path collapse, while a leading network pair stays. A size that is not a number goes out as
    // 0.
    const struct
    {
        const char *name;
        Agent *from;
        QString message;
        QString forwarded; // completepath|filesize, or empty: nothing forwarded
    } cases[] = {
        {"a path with doubled backslashes and a size of 3 GB", a.get(),
         QStringLiteral(R"({"command":"RECLFI","file":{"PeerID":"p1",)"
                        R"("completepath":"C:\\\\dir\\\\f.txt","size":"3000000000"}})"),
         QStringLiteral("C:\\dir\\f.txt|3000000000")},
        {"a network path keeps its leading pair", a.get(),
         QStringLiteral(R"({"command":"RECLFI","file":{"PeerID":"p1",)"
                        R"("completepath":"\\\\srv\\s","size":"5"}})"),
         QStringLiteral("\\\\srv\\s|5")},
        {"a Linux path with quotes", a.get(),
         QStringLiteral(R"({"command":"RECLFI","file":{"PeerID":"p1",)"
                        R"("completepath":"/home/u/a \"b\".txt","size":"x"}})"),
         QStringLiteral("/home/u/a \"b\".txt|0")},
        {"another connection's peer", other.get(),
         QStringLiteral(
             R"({"command":"RECLFI","file":{"PeerID":"p1","completepath":"/x","size":"1"}})"),
         QString()},
        {"an unregistered connection", stranger.get(),
         QStringLiteral(
             R"({"command":"RECLFI","file":{"PeerID":"p1","completepath":"/x","size":"1"}})"),
         QString()},
        {"members at the top", a.get(),
         QStringLiteral(R"({"command":"RECLFI","PeerID":"p1","completepath":"/x","size":"1"})"),
         QString()},
        {"without PeerID", a.get(),
         QStringLiteral(R"({"command":"RECLFI","file":{"completepath":"/x","size":"1"}})"),
         QString()},
        {"without completepath", a.get(),
         QStringLiteral(R"({"command":"RECLFI","file":{"PeerID":"p1","size":"1"}})"), QString()},
    };
    for (const auto &c : cases) {
        c.from->send(c.message);
        // A marker from the registered agent shows when the message before it was handled.
        a->send(QStringLiteral(R"({"command":"RECLFI","file":{"PeerID":"p1",)"
                               R"("completepath":"/marker","size":"1"}})"));
        // A case that must not be forwarded sends nothing before the marker, so a forwarded stray
        // would be read in the marker's place and fail the completepath check.
        if (!c.forwarded.isEmpty()) {
            const auto reclfi = master.readCommand(QStringLiteral("RECLFI"), 5000);
            ASSERT_TRUE(reclfi) << c.name;
            EXPECT_EQ(reclfi->value(QStringLiteral("$.peer")), QStringLiteral("p1")) << c.name;
            EXPECT_EQ(reclfi->value(QStringLiteral("$.completepath")) + u'|' +
                          reclfi->value(QStringLiteral("$.filesize")),
                      c.forwarded)
                << c.name;
        }
        const auto marker = master.readCommand(QStringLiteral("RECLFI"), 5000);
        ASSERT_TRUE(marker) << c.name;
        EXPECT_EQ(marker->value(QStringLiteral("$.completepath")), QStringLiteral("/marker"))
            << c.name;
    }
    EXPECT_TRUE(logged(kDataIn + QStringLiteral(" RECLFI from client ")));
}

// One connection registers twice, for p1 and p1b, and gets a list each time. Dropping it must
// remove both of its entries and leave only p2.
TEST_F(ClipAgentServerTest, ADisconnectRemovesEveryEntryOfItsConnection)
{
    pendFiles();
    auto a = agent();
    a->send(IAmThis(QStringLiteral("p1")));
    a->send(IAmThis(QStringLiteral("p1b")));
    EXPECT_FALSE(a->message(3).isEmpty());
    auto b = registeredAgent(QStringLiteral("p2"));
    ASSERT_EQ(registry.size(), 3u);
    a.reset();
    EXPECT_TRUE(PumpUntil([&] { return registry.size() == 1; }));
    EXPECT_EQ(registry.front().idRemote, QStringLiteral("p2"));
}

// The entries go pa, pv, ghost, pc, so the ghost lies between the two agents. CLOSE reaching both
// a and c shows that sending carried on past the failed send. The Viewer gets nothing.
TEST_F(ClipAgentServerTest, CloseGoesToEveryAgentLastFirstPastAFailedSend)
{
    pendFiles();
    auto a = registeredAgent(QStringLiteral("pa"));
    auto viewer = agent();
    viewer->send(IAmThis(QStringLiteral("pv"), QStringLiteral("Viewer")));
    EXPECT_TRUE(viewer->quietAfter(1));
    // A registration whose connection has gone: its send fails.
    GF_AddNewClientConnected(registry, QStringLiteral("ghost"), 999, QStringLiteral("ClipAgent"));
    auto c = registeredAgent(QStringLiteral("pc"));

    server.SendStopPasteToClipAgent();
    EXPECT_EQ(c->message(3), kClose);
    EXPECT_EQ(a->message(3), kClose);
    EXPECT_TRUE(viewer->quietAfter(1));
    EXPECT_TRUE(logged(QStringLiteral("[TFmain.SendStopPasteToClipAgent] SendLine EX: ")));
}

TEST_F(ClipAgentServerTest, NoticesToOnePeerGoToItsFirstConnection)
{
    pendFiles();
    auto viewer = agent();
    viewer->send(IAmThis(QStringLiteral("p1"), QStringLiteral("Viewer")));
    EXPECT_TRUE(viewer->quietAfter(1));
    auto a = registeredAgent(QStringLiteral("p1"));

    // For a named peer, both notices go to the first connection registered for it, here the
    // Viewer, whatever its app. The agent registered later gets nothing.
    server.SendReceivedClipboardFile(QStringLiteral("p1"), QStringLiteral("42"));
    server.SendStopPasteToClipAgent(QStringLiteral("p1"));
    EXPECT_EQ(viewer->message(2), QStringLiteral(R"({"command":"ENDFILE","shared":"Shared42"})"));
    EXPECT_EQ(viewer->message(3), kClose);
    EXPECT_TRUE(a->quietAfter(2));

    // A peer with no registration gets a "Client not connected" line for each notice.
    server.SendReceivedClipboardFile(QStringLiteral("nobody"), QStringLiteral("1"));
    server.SendStopPasteToClipAgent(QStringLiteral("nobody"));
    EXPECT_TRUE(
        logged(QStringLiteral("[TFmain.SendReceivedClipboardFile] Client not connected nobody")));
    EXPECT_TRUE(
        logged(QStringLiteral("[TFmain.SendStopPasteToClipAgent] Client not connected nobody")));
}

TEST_F(ClipAgentServerTest, NoticesWithoutAnyConnection)
{
    // With no client at all, each notice logs "Pipe not connected" instead.
    server.SendReceivedClipboardFile(QStringLiteral("p1"), QStringLiteral("1"));
    server.SendStopPasteToClipAgent(QStringLiteral("p1"));
    server.SendStopPasteToClipAgent();
    EXPECT_TRUE(logged(QStringLiteral("[TFmain.SendReceivedClipboardFile] Pipe not connected ")));
    EXPECT_TRUE(logged(QStringLiteral("[TFmain.SendStopPasteToClipAgent] Pipe not connected ")));
}

TEST_F(ClipAgentServerTest, EndFileOpensAnExistingSharedMemoryObjectOnly)
{
    // A real shared memory object of 64 bytes, created with O_EXCL so that none is reused. It is
    // unlinked at the end.
    const QByteArray name = "corvane-endfile-" + QByteArray::number(::getpid());
    const int fd = ::shm_open(('/' + name).constData(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 64), 0);
    ::close(fd);
    auto a = registeredAgent();
    const struct
    {
        QString file;
        QString line; // an error line that begins so, or empty: none
    } cases[] = {
        {QString::fromLatin1(name), QString()},
        {QStringLiteral("corvane-no-such-object"), kDataIn + QStringLiteral(" hMapFile EX ")},
        {QStringLiteral("../etc/passwd"),
         kDataIn + QStringLiteral(" ENDFILE with an invalid shared memory name: ")},
    };
    for (const auto &c : cases) {
        // Only lines logged after this case's ENDFILE are searched. The answer to the marker shows
        // that the ENDFILE before it has been handled.
        const qsizetype before = log.texts().size();
        a->send(QStringLiteral(R"({"command":"ENDFILE","file":"%1","size":"64"})").arg(c.file));
        a->send(QStringLiteral(R"({"command":"INFOCLPRD"})")); // a marker
        ASSERT_FALSE(a->message(int(a->received.size()) + 1).isEmpty());
        const QStringList lines = log.texts().mid(before);
        const bool errorLine = std::any_of(lines.begin(), lines.end(), [&](const QString &l) {
            return l.contains(QStringLiteral("ENDFILE with")) ||
                   l.contains(QStringLiteral("hMapFile"));
        });
        EXPECT_EQ(errorLine, !c.line.isEmpty()) << c.file.toStdString();
        if (!c.line.isEmpty()) {
            EXPECT_TRUE(logged(c.line)) << c.file.toStdString();
        }
    }
    ::shm_unlink(('/' + name).constData());
}

} // namespace
} // namespace transfermon
