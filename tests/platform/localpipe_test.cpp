/*
 * Tests a pipe server and client that talk over abstract-namespace Unix sockets. The tests cover
 * connecting, peer credentials, line framing both ways, a raw mode with no line end, failure on
 * closed peers, separate clients, nested event loops, a cap on unsent bytes, running out of
 * descriptors, and refusing peers by a check. PipeTest gives each test a server listening on a
 * fresh name and a client set to that name. It records every signal in lists, which the tests poll
 * with PumpUntil while the event loop runs. Where the exact read boundaries matter, a test writes
 * one piece and waits until UnreadByPeer reports zero for the writer's descriptor before writing
 * the next.
 */
#include "platform/ipc/localpipe.h"
#include "support/qtwait.h"
#include "support/strangerflood.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <ctime>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using platform::PipeClient;
using platform::PipeServer;

namespace {

// One dataIn emission: the text decoded from UTF-8 and the eol flag the signal carried.
struct Received
{
    QString text;
    // eol is true for lines cut at a line end, and false for arrivals passed on raw when the
    // server's line end is empty.
    bool eol;
    bool operator==(const Received &) const = default;
};

QString uniquePipeName()
{
    // The process id keeps names apart between test processes running at once, and the counter
    // keeps them apart between tests in one process.
    static int counter = 0;
    return QStringLiteral("corvanepipetest%1_%2").arg(::getpid()).arg(++counter);
}

// A server and a client on one connection, with what each side received.
class PipeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        name = uniquePipeName();
        // Handlers are connected before listen, so no signal from the first connection is missed.
        QObject::connect(&server, &PipeServer::clientConnected,
                         [this](int id) { serverIds << id; });
        QObject::connect(&server, &PipeServer::dataIn,
                         [this](int id, const QByteArray &t, bool eol) {
                             // Keyed by connection id, so the traffic of each client can be
                             // checked on its own.
                             serverGot[id] << Received{QString::fromUtf8(t), eol};
                         });
        QObject::connect(&server, &PipeServer::clientDisconnected,
                         [this](int id) { serverGone << id; });
        QObject::connect(&client, &PipeClient::dataIn, [this](const QByteArray &t, bool eol) {
            clientGot << Received{QString::fromUtf8(t), eol};
        });
        QObject::connect(&client, &PipeClient::disconnected, [this] { ++clientDisconnects; });
        ASSERT_TRUE(server.listen(name));
        // The client only stores the name here; the connection is made by connectClient.
        client.setPipeName(name);
    }

    // Connects the client and waits until the server has taken the connection.
    int connectClient()
    {
        // The count taken before lets a second connection in the same test wait for its own
        // clientConnected rather than an earlier one.
        const qsizetype before = serverIds.size();
        QString error;
        EXPECT_TRUE(client.connectToServer(&error)) << error.toStdString();
        EXPECT_TRUE(PumpUntil([&] { return serverIds.size() > before; }));
        // Returns 0 when no connection came; the failed expectation above already reports that.
        return serverIds.isEmpty() ? 0 : serverIds.last();
    }

    ScopedCoreApp app;
    QString name;
    PipeServer server;
    PipeClient client;
    QList<int> serverIds;
    QHash<int, QList<Received>> serverGot;
    QList<int> serverGone;
    QList<Received> clientGot;
    int clientDisconnects = 0;
};

TEST_F(PipeTest, ConnectsAndKnowsBothPeers)
{
    bool connectedSeenInside = false;
    QObject::connect(&client, &PipeClient::connected, [&] {
        // Checks that connected is emitted only after isConnected and the server's process id
        // already hold.
        connectedSeenInside = client.isConnected() && client.serverProcessId().has_value();
    });
    const int id = connectClient();
    EXPECT_TRUE(connectedSeenInside);
    EXPECT_TRUE(client.isConnected());
    // Both ends live in this process, so each side sees the test's own pid and uid as its peer.
    EXPECT_EQ(client.serverProcessId(), qint64(::getpid()));
    EXPECT_EQ(client.serverCredentials()->uid, ::getuid());
    EXPECT_EQ(server.connectionCount(), 1);
    EXPECT_EQ(server.clientProcessId(id), qint64(::getpid()));
    EXPECT_EQ(server.clientUserId(id), ::getuid());

    client.disconnectFromServer();
    EXPECT_FALSE(client.isConnected());
    // The client reports disconnected during disconnectFromServer itself, while the server learns
    // of it only through the event loop.
    EXPECT_EQ(clientDisconnects, 1);
    EXPECT_FALSE(client.serverProcessId());
    ASSERT_TRUE(PumpUntil([&] { return serverGone.contains(id); }));
    EXPECT_EQ(server.connectionCount(), 0);
    EXPECT_FALSE(server.clientProcessId(id));
}

TEST_F(PipeTest, NameIsExactlyTheAbstractPipeName)
{
    QFile table(QStringLiteral("/proc/net/unix"));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = table.readAll().split('\n');
    // /proc/net/unix shows abstract names with a leading '@'. Matching " @name" at the end of a
    // line shows that nothing is added before or after the name.
    const QByteArray wanted = '@' + name.toUtf8();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&](const QByteArray &l) { return l.endsWith(' ' + wanted); }));
}

TEST_F(PipeTest, NoListenerFailsWithAReason)
{
    PipeClient lonely;
    lonely.setPipeName(uniquePipeName());
    QString error;
    // With no listener the connect fails and fills the error; a send on the unconnected client
    // also fails with a reason.
    EXPECT_FALSE(lonely.connectToServer(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(lonely.isConnected());
    EXPECT_FALSE(lonely.serverProcessId());
    QString sendError;
    EXPECT_FALSE(lonely.sendLine(QStringLiteral("x"), &sendError));
    EXPECT_FALSE(sendError.isEmpty());
}

TEST_F(PipeTest, ConnectedHandlerMayRefuseTheServer)
{
    // A connected handler that disconnects makes connectToServer return false with an error, and
    // disconnected fires exactly once.
    QObject::connect(&client, &PipeClient::connected, [&] { client.disconnectFromServer(); });
    QString error;
    EXPECT_FALSE(client.connectToServer(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(client.isConnected());
    EXPECT_EQ(clientDisconnects, 1);
}

TEST_F(PipeTest, ListeningTwiceOnOneNameFails)
{
    PipeServer second;
    QString error;
    // An abstract socket name can be bound by only one listener at a time, so the second listen
    // fails and says why.
    EXPECT_FALSE(second.listen(name, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(PipeTest, LinesTravelBothWaysWithTheLineEnd)
{
    const int id = connectClient();
    // The text holds a two-byte and a four-byte UTF-8 character. sendLine adds the line end, and
    // the receiver strips it and reports eol true.
    const QString text = QString::fromUtf8("{\"m\":\"\u00e9/\U0001F600\"}");
    ASSERT_TRUE(client.sendLine(text));
    ASSERT_TRUE(server.sendLine(id, text));
    ASSERT_TRUE(PumpUntil([&] { return !serverGot[id].isEmpty() && !clientGot.isEmpty(); }));
    EXPECT_EQ(serverGot[id], QList<Received>({{text, true}}));
    EXPECT_EQ(clientGot, QList<Received>({{text, true}}));
}

// Pieces written one read at a time, then the line "end"; the lines the reader must hand on.
struct FramingCase
{
    const char *name;
    QList<QByteArray> pieces;
    QList<QString> lines;
};

// The rows show that only one CR right before LF is removed, that a bare CR inside a line is kept,
// and that text without a line end is held and joined to the following "end" line.
const FramingCase kFramingCases[] = {
    {"SplitLine", {"{\"a\":", "\"1\"}\r\n"}, {"{\"a\":\"1\"}", "end"}},
    {"TwoLinesOneWrite", {"x\r\ny\r\n"}, {"x", "y", "end"}},
    {"LineAndAHalf", {"x\r\ny", "z\r\n"}, {"x", "yz", "end"}},
    {"SplitTwoByteCharacter",
     {"a\xC3", "\xA9"
               "b\r\n"},
     {QString::fromUtf8("a\u00e9b"), "end"}},
    {"FourByteCharacterInThreeReads",
     {"<\xF0\x9F", "\x98", "\x80>\n"},
     {QString::fromUtf8("<\U0001F600>"), "end"}},
    {"CrLfAndLf", {"a\r\nb\nc\r\n"}, {"a", "b", "c", "end"}},
    {"CrSplitFromLf", {"a\r", "\n"}, {"a", "end"}},
    {"OnlyOneCrDropped", {"a\r\r\n"}, {"a\r", "end"}},
    {"CrInsideKept", {"a\rb\n"}, {"a\rb", "end"}},
    {"EmptyLine", {"\r\n"}, {"", "end"}},
    {"NoLineEndYet", {"part", "ial"}, {"partialend"}},
};

class PipeFramingTest : public PipeTest, public testing::WithParamInterface<FramingCase>
{
protected:
    // Every entry must have been cut at a line end; only the texts are returned for comparison.
    static QList<QString> texts(const QList<Received> &got)
    {
        QList<QString> out;
        for (const Received &r : got) {
            EXPECT_TRUE(r.eol);
            out << r.text;
        }
        return out;
    }
};

TEST_P(PipeFramingTest, ServerToClient)
{
    const int id = connectClient();
    // The server returns the descriptor for an id as an optional, which is dereferenced because
    // the id was just connected.
    const qintptr fd = *server.socketDescriptor(id);
    for (const QByteArray &piece : GetParam().pieces) {
        ASSERT_TRUE(server.write(id, piece));
        ASSERT_TRUE(PumpUntil([&] { return UnreadByPeer(fd) == 0; }));
    }
    ASSERT_TRUE(server.sendLine(id, QStringLiteral("end")));
    ASSERT_TRUE(PumpUntil([&] { return clientGot.size() == GetParam().lines.size(); }));
    EXPECT_EQ(texts(clientGot), GetParam().lines);
    // After the final line the client holds no partial bytes.
    EXPECT_EQ(client.bufferedBytes(), 0);
}

TEST_P(PipeFramingTest, ClientToServer)
{
    const int id = connectClient();
    const qintptr fd = client.socketDescriptor();
    for (const QByteArray &piece : GetParam().pieces) {
        ASSERT_TRUE(client.write(piece));
        ASSERT_TRUE(PumpUntil([&] { return UnreadByPeer(fd) == 0; }));
    }
    ASSERT_TRUE(client.sendLine(QStringLiteral("end")));
    ASSERT_TRUE(PumpUntil([&] { return serverGot[id].size() == GetParam().lines.size(); }));
    EXPECT_EQ(texts(serverGot[id]), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Table, PipeFramingTest, testing::ValuesIn(kFramingCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(PipeTest, WithoutLineEndEveryArrivalIsOneText)
{
    PipeServer raw;
    const QString rawName = uniquePipeName();
    // An empty line end puts the server in raw mode. Each arrival is passed on as it is with eol
    // false, except that a trailing lead byte waits for the rest of its character, which is why
    // "x\xC3" comes out as "x" and then "é\r\n".
    raw.setEol(QString());
    ASSERT_TRUE(raw.listen(rawName));
    QList<Received> got;
    QObject::connect(&raw, &PipeServer::dataIn, [&](int, const QByteArray &t, bool eol) {
        got << Received{QString::fromUtf8(t), eol};
    });
    int id = 0;
    QObject::connect(&raw, &PipeServer::clientConnected, [&](int i) { id = i; });
    PipeClient agent;
    agent.setPipeName(rawName);
    ASSERT_TRUE(agent.connectToServer());
    ASSERT_TRUE(PumpUntil([&] { return id != 0; }));
    const qintptr fd = agent.socketDescriptor();
    for (const QByteArray &piece :
         {QByteArray("{\"command\":\"IAMTHIS\"}"), QByteArray("x\xC3"), QByteArray("\xA9\r\n")}) {
        ASSERT_TRUE(agent.write(piece));
        ASSERT_TRUE(PumpUntil([&] { return UnreadByPeer(fd) == 0; }));
    }
    EXPECT_EQ(got, QList<Received>({{"{\"command\":\"IAMTHIS\"}", false},
                                    {"x", false},
                                    {QString::fromUtf8("\u00e9\r\n"), false}}));
    // Nothing is added on the way out either.
    QList<Received> agentGot;
    QObject::connect(&agent, &PipeClient::dataIn, [&](const QByteArray &t, bool eol) {
        agentGot << Received{QString::fromUtf8(t), eol};
    });
    ASSERT_TRUE(raw.sendLine(id, QStringLiteral("CLOSE")));
    ASSERT_TRUE(raw.sendLine(id, QStringLiteral("\n")));
    ASSERT_TRUE(PumpUntil([&] { return !agentGot.isEmpty(); }));
    // The raw server's sendLine adds no line end, so "CLOSE" and then "\n" reach the line-mode
    // client as the single line "CLOSE".
    EXPECT_EQ(agentGot, QList<Received>({{"CLOSE", true}}));
}

TEST_F(PipeTest, SendToAClosedPeerFailsWithoutSigpipe)
{
    const int id = connectClient();
    // The server side goes; the client has not noticed yet, so its write reaches the socket.
    server.disconnectClient(id);
    // disconnectClient removes the connection at once, while clientDisconnected is still reported
    // later from the loop.
    EXPECT_FALSE(server.hasConnection(id));
    QString error;
    // A write to a closed peer must fail with an error and not raise SIGPIPE, which by default
    // would end the test process. The failed write also disconnects the client and emits
    // disconnected once.
    EXPECT_FALSE(client.sendLine(QString(200000, u'x'), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(client.isConnected());
    EXPECT_EQ(clientDisconnects, 1);
    ASSERT_TRUE(PumpUntil([&] { return serverGone.contains(id); }));
    // The gone id is reported once, even though the server closed the connection itself.
    EXPECT_EQ(serverGone.count(id), 1);

    // And the other way round.
    const int second = connectClient();
    ASSERT_NE(second, id);
    client.disconnectFromServer();
    // The same in the other direction: sending to a client that has gone fails. After the loop has
    // reported the client gone, the id is unknown and sends to it still fail.
    EXPECT_FALSE(server.sendLine(second, QString(200000, u'y'), &error));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(PumpUntil([&] { return serverGone.contains(second); }));
    EXPECT_FALSE(server.sendLine(second, QStringLiteral("z"), &error));
}

TEST_F(PipeTest, ServerTalksToEachClientApart)
{
    const int first = connectClient();
    PipeClient other;
    QList<Received> otherGot;
    QObject::connect(&other, &PipeClient::dataIn, [&](const QByteArray &t, bool eol) {
        otherGot << Received{QString::fromUtf8(t), eol};
    });
    other.setPipeName(name);
    ASSERT_TRUE(other.connectToServer());
    ASSERT_TRUE(PumpUntil([&] { return serverIds.size() == 2; }));
    const int second = serverIds.last();
    EXPECT_NE(first, second);
    // Ids are listed in the order the connections were taken.
    EXPECT_EQ(server.connectionIds(), QList<int>({first, second}));

    ASSERT_TRUE(server.sendLine(second, QStringLiteral("to second")));
    ASSERT_TRUE(other.sendLine(QStringLiteral("from second")));
    ASSERT_TRUE(PumpUntil([&] { return !otherGot.isEmpty() && !serverGot[second].isEmpty(); }));
    EXPECT_EQ(otherGot, QList<Received>({{"to second", true}}));
    EXPECT_TRUE(clientGot.isEmpty());
    EXPECT_TRUE(serverGot[first].isEmpty());

    // Closing one leaves the other; the report comes from the loop.
    server.disconnectClient(first);
    // Right after disconnectClient nothing has been reported yet; the report comes only from the
    // event loop.
    EXPECT_TRUE(serverGone.isEmpty());
    ASSERT_TRUE(
        PumpUntil([&] { return serverGone == QList<int>({first}) && clientDisconnects == 1; }));
    EXPECT_TRUE(other.isConnected());
    EXPECT_EQ(server.connectionCount(), 1);
}

// A handler that runs a nested event loop (a modal dialog) goes on receiving, and every line
// still arrives once and in the order sent.
TEST_F(PipeTest, NestedEventLoopInAHandlerKeepsTheOrder)
{
    const int id = connectClient();
    const qintptr fd = *server.socketDescriptor(id);
    QStringList order;
    // The flag lets only the first "a" start a nested loop.
    bool nested = false;
    QObject::connect(&client, &PipeClient::dataIn, [&](const QByteArray &line, bool) {
        order << QString::fromUtf8(line);
        if (line != "a" || nested)
            return;
        nested = true;
        EXPECT_TRUE(server.write(id, "c\n"));
        // This PumpUntil is the nested loop. "b" is already waiting when "c" is written, so the
        // order a, b, c requires "b" to be delivered inside the nested loop before "c".
        EXPECT_TRUE(PumpUntil([&] { return UnreadByPeer(fd) == 0 && order.contains("c"); }));
    });
    ASSERT_TRUE(server.write(id, "a\nb\n"));
    ASSERT_TRUE(PumpUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, QStringList({"a", "b", "c"}));
}

// A write the peer is not reading yet neither blocks nor is cut: it goes out as the peer reads.
TEST_F(PipeTest, WriteBeyondWhatThePeerHasReadWaitsItsTurn)
{
    const int id = connectClient();
    const QByteArray big(8 * 1024 * 1024, 'x');
    // The 8 MiB write returns at once without the loop running; the rest goes out while the server
    // reads, hence the 30 second wait.
    ASSERT_TRUE(client.write(big + '\n'));
    ASSERT_TRUE(client.sendLine(QStringLiteral("after")));
    ASSERT_TRUE(PumpUntil([&] { return serverGot[id].size() == 2; }, 30000));
    EXPECT_EQ(serverGot[id][0].text.size(), big.size());
    EXPECT_EQ(serverGot[id][1].text, "after");
}

// The name on the wire is Qt's abstract-namespace name too: either side may be a QLocalSocket or
// a QLocalServer (the master is outside this system).
TEST_F(PipeTest, TalksToQtLocalSockets)
{
    QLocalSocket qtClient;
    // Qt needs AbstractNamespaceOption to use the same kind of name as the pipe classes.
    qtClient.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    qtClient.setServerName(name);
    qtClient.connectToServer();
    ASSERT_TRUE(qtClient.waitForConnected(10000));
    // The CR LF that the Qt client sends is stripped like any line end.
    qtClient.write("from qt\r\n");
    qtClient.flush();
    ASSERT_TRUE(PumpUntil([&] { return !serverGot.isEmpty(); }));
    EXPECT_EQ(serverGot.begin().value(), QList<Received>({{"from qt", true}}));

    QLocalServer qtServer;
    qtServer.setSocketOptions(QLocalServer::AbstractNamespaceOption);
    const QString qtName = uniquePipeName();
    ASSERT_TRUE(qtServer.listen(qtName));
    PipeClient ours;
    ours.setPipeName(qtName);
    ASSERT_TRUE(ours.connectToServer());
    EXPECT_EQ(ours.serverProcessId(), qint64(::getpid()));
    ASSERT_TRUE(ours.sendLine(QStringLiteral("to qt")));
    ASSERT_TRUE(PumpUntil([&] { return qtServer.hasPendingConnections(); }));
    QLocalSocket *accepted = qtServer.nextPendingConnection();
    QByteArray got;
    ASSERT_TRUE(PumpUntil([&] {
        got += accepted->readAll();
        return got.endsWith('\n');
    }));
    // The pipe client's sendLine ends the line with CR LF.
    EXPECT_EQ(got, "to qt\r\n");
}

TEST_F(PipeTest, ServerClosingEndsTheClientAndAllowsReconnection)
{
    connectClient();
    ASSERT_TRUE(server.sendLine(serverIds.last(), QStringLiteral("last words")));
    // The line queued before disconnectAll still reaches the client before it is told of the
    // disconnect.
    server.disconnectAll();
    ASSERT_TRUE(PumpUntil([&] { return clientDisconnects == 1; }));
    EXPECT_EQ(clientGot, QList<Received>({{"last words", true}}));
    EXPECT_FALSE(client.isConnected());
    // The same client object can connect again after the server closed it.
    const int again = connectClient();
    EXPECT_TRUE(server.hasConnection(again));
    EXPECT_TRUE(client.isConnected());
}

// A client that never reads cannot make the server hold more than the cap for it.
TEST_F(PipeTest, AClientThatDoesNotReadIsDroppedPastTheCap)
{
    const int id = connectClient();
    QStringList dropped;
    QObject::connect(&server, &PipeServer::clientDropped, [&](int which, const QString &reason) {
        dropped << QString::number(which) + u' ' + reason;
    });
    // The loop does not run meanwhile, so the client reads nothing.
    const QByteArray piece(256 * 1024, 'x');
    int written = 0;
    QString error;
    // The loop does not run, so the server's unsent bytes grow until a write fails past
    // kMaxUnsentBytes. 100 pieces of 256 KiB, which is 25 MiB, is an upper bound that must not be
    // reached.
    while (written < 100 && server.write(id, piece, &error))
        ++written;
    EXPECT_LT(written, 100);
    EXPECT_GE(qsizetype(written) * piece.size(), PipeServer::kMaxUnsentBytes);
    EXPECT_FALSE(error.isEmpty());
    // clientDropped fires once, with the id and a reason beginning "more than".
    ASSERT_EQ(dropped.size(), 1);
    EXPECT_TRUE(dropped.first().startsWith(QString::number(id) + QStringLiteral(" more than ")))
        << dropped.first().toStdString();
    // The dropped connection is gone at once; the client learns of it through the loop.
    EXPECT_FALSE(server.hasConnection(id));
    EXPECT_TRUE(PumpUntil([&] { return serverGone.contains(id) && clientDisconnects == 1; }));
}

// Descriptors of this process beyond those open now up to a few more; restored at the end.
class DescriptorLimit
{
public:
    // The soft limit is set to the highest open descriptor plus one plus spare. For example, with
    // a highest descriptor of 9 and a spare of 16 the limit is 26.
    explicit DescriptorLimit(int spare)
    {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        int highest = 0;
        for (const QString &entry : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files))
            highest = std::max(highest, entry.toInt());
        rlimit limit = m_saved;
        // Only the soft limit is changed; the hard limit stays as saved.
        limit.rlim_cur = rlim_t(highest + 1 + spare);
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    ~DescriptorLimit()
    {
        // Closes what it took before restoring the saved limit, so the test leaves the process as
        // it found it.
        for (const int fd : m_taken)
            ::close(fd);
        ::setrlimit(RLIMIT_NOFILE, &m_saved);
    }
    // Takes every free descriptor.
    void takeAll()
    {
        // Opens /dev/null until open fails, which fills every descriptor left under the limit.
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            m_taken << fd;
    }
    void giveBack()
    {
        for (const int fd : m_taken)
            ::close(fd);
        m_taken.clear();
    }

private:
    rlimit m_saved{};
    QList<int> m_taken;
};

double CpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    // Process CPU time in seconds, used to tell waiting apart from spinning.
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Out of descriptors the server waits instead of waking at once, says so once, and takes the
// connection when descriptors are free again.
TEST_F(PipeTest, OutOfDescriptorsTheServerWaitsAndRecovers)
{
    QStringList stalls;
    QObject::connect(&server, &PipeServer::acceptStalled,
                     [&](const QString &reason) { stalls << reason; });
    DescriptorLimit limit(16);
    // The server takes the connection only from the loop, when no descriptor is left.
    QString error;
    // The client connects before the descriptors are taken, so only the server's accept is left
    // without a descriptor.
    ASSERT_TRUE(client.connectToServer(&error)) << error.toStdString();
    limit.takeAll();
    const double cpuBefore = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    // The predicate is never true, so this runs the loop for the full second.
    PumpUntil([] { return false; }, 1000);
    const double cpu = CpuSeconds() - cpuBefore;
    // CPU time must stay under half the wall time; a server that retried accept at once on every
    // wake would use close to all of it.
    EXPECT_LT(cpu, 0.5 * double(wall.elapsed()) / 1000) << "the server spins";
    // The stall is reported once over the whole second, not on each retry.
    EXPECT_EQ(stalls.size(), 1) << stalls.join(u'|').toStdString();
    EXPECT_TRUE(serverIds.isEmpty());

    limit.giveBack();
    // Once descriptors are free again, the waiting connection is taken and served.
    EXPECT_TRUE(PumpUntil([&] { return serverIds.size() == 1; }));
    ASSERT_TRUE(client.sendLine(QStringLiteral("after")));
    EXPECT_TRUE(PumpUntil([&] { return serverGot.value(serverIds.value(0)).size() == 1; }));
}

// A refused peer is closed where it is accepted, with nothing made for it. Its user's first
// refusal is told with the peer; the others are counted, every one of them, and told once an
// interval has passed. Under a flood of them a client that may be served still is.
TEST_F(PipeTest, RefusedPeersAreClosedAtOnceToldOnceAndCountedWhileOthersAreServed)
{
    // -1 matches no process, so nothing is refused until the flood's pid is set.
    qint64 floodPid = -1;
    server.setPeerCheck(
        [&](const platform::PeerCredentials &peer) { return peer.pid != floodPid; });
    // Refusal counts are reported after 200 ms intervals.
    server.setRefusalInterval(200);
    QList<std::pair<int, std::optional<platform::PeerCredentials>>> told;
    QList<PipeServer::RefusalCount> counts;
    QObject::connect(&server, &PipeServer::clientRefused,
                     [&](int id, const std::optional<platform::PeerCredentials> &peer) {
                         told.append({id, peer});
                     });
    QObject::connect(&server, &PipeServer::refusalsCounted,
                     [&](const PipeServer::RefusalCount &count) { counts << count; });
    const auto countedSoFar = [&] {
        qint64 sum = 0;
        for (const PipeServer::RefusalCount &count : std::as_const(counts))
            sum += count.refused;
        return sum;
    };
    // The number of children is taken before the flood; it must not grow while refused peers come
    // and go.
    const qsizetype objectsBefore = server.children().size();

    StrangerFlood flood;
    ASSERT_TRUE(flood.start(name, 30));
    // Known before the loop runs, so before the server takes its first connection.
    floodPid = flood.processId();
    ASSERT_TRUE(PumpUntil([&] { return countedSoFar() > 1000; }));
    EXPECT_EQ(server.children().size(), objectsBefore) << "something was made for a refused peer";

    // Connected from another thread: this one runs the server's loop meanwhile.
    platform::SocketFd own;
    // ConnectAbstract blocks for up to 10000 ms, so it runs on another thread while this one runs
    // the loop that accepts it.
    std::jthread connecting([&] { own = platform::ConnectAbstract(name, 10000, nullptr); });
    ASSERT_TRUE(PumpUntil([&] { return !serverIds.isEmpty(); }));
    connecting.join();
    ASSERT_TRUE(own.isValid());
    // A raw write of "served\n", 7 bytes, bypasses the pipe classes on the client side.
    ASSERT_EQ(::write(own.get(), "served\n", 7), 7);
    ASSERT_TRUE(PumpUntil([&] { return serverGot.value(serverIds.first()).size() == 1; }));

    const qint64 made = flood.stop(10000);
    ASSERT_GT(made, 1000) << flood.output().toStdString();
    // Only the first refusal is told, and every later one is counted. For example, 1500
    // connections made give 1 told and 1499 counted.
    EXPECT_TRUE(PumpUntil([&] { return 1 + countedSoFar() == made; }))
        << made << " made, " << 1 + countedSoFar() << " refused";

    ASSERT_EQ(told.size(), 1);
    ASSERT_TRUE(told.first().second);
    EXPECT_EQ(told.first().second->pid, floodPid);
    EXPECT_EQ(told.first().second->uid, ::getuid());
    // The refused peer still took an id, and it is not the served client's.
    EXPECT_NE(told.first().first, serverIds.first()) << "ids are never shared";
    EXPECT_GE(counts.size(), 2) << "counted in intervals";
    for (const PipeServer::RefusalCount &count : std::as_const(counts)) {
        EXPECT_EQ(count.uid, std::optional<uint>(::getuid()));
        EXPECT_LE(count.since, QDateTime::currentDateTime());
    }
    // Only the served client remains among the connections; no refused peer was kept.
    EXPECT_EQ(server.connectionIds(), serverIds);
}

TEST(PeerCredentials, OfSocketsAndOthers)
{
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    // Both ends of a socketpair are this process, so its pid and uid are read back.
    const auto cred = platform::readPeerCredentials(fds[0]);
    ASSERT_TRUE(cred);
    EXPECT_EQ(cred->pid, qint64(::getpid()));
    EXPECT_EQ(cred->uid, ::getuid());
    ::close(fds[0]);
    ::close(fds[1]);

    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // A pipe has no peer credentials, and neither has an invalid descriptor, so both give an empty
    // result.
    EXPECT_FALSE(platform::readPeerCredentials(pipeFds[0]));
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    EXPECT_FALSE(platform::readPeerCredentials(-1));
}

} // namespace
