/*
 * Tests the link a program keeps to its master over a local pipe, with a RawMaster that serves the
 * master's pipe name as a raw QLocalServer, so the exact bytes the link writes can be compared and
 * the bytes it reads can be cut anywhere. The fixture's MasterLink holds a pointer to the
 * fixture's masterPid, so a test picks the master just by assigning masterPid before it connects
 * or sends. The tests cover the WHOIAM announcement, reconnecting on the next send, the log lines
 * and refusal reasons of a sender, and incoming lines reaching commandReceived once each, whether
 * fed in pieces or over the real pipe. TearDown clears the globals that the link and the tests
 * set.
 */
#include "frame/framevars.h"
#include "frame/masterlink.h"
#include "support/testlog.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTest>

#include <gtest/gtest.h>
#include <stdexcept>
#include <unistd.h>

namespace {

// Every wait in this file gives up after 10 s, so a broken link fails the test rather than hanging
// it.
constexpr int kDeadlineMs = 10000;
// The link writes this line first on each new connection, ended by CRLF, which readLines counts as
// a line end.
const QByteArray kWhoIAm = R"({"command":"WHOIAM","clienttype":"CLIXFR"})"
                           "\r\n";

// A pid no process has (pids stay below 2^22) and that no other test program uses.
std::int32_t foreignPid()
{
    // Worked example: pid 4242 gives 1000004242. Even the largest pid stays near 1.004e9, well
    // inside int32, so the sum never overflows.
    return std::int32_t(::getpid()) + 1'000'000'000;
}

// The master's side as raw bytes, to see exactly what the link writes and to cut what it reads
// at any place.
class RawMaster
{
public:
    // The abstract namespace keeps the name out of the file system. pipeNameFor is the same
    // function that gives the link its name, so listening for pid X serves exactly what a link
    // configured with X connects to. The call returns false if the name is already served.
    bool listen(std::int32_t pid)
    {
        m_server.setSocketOptions(QLocalServer::AbstractNamespaceOption);
        return m_server.listen(frame::MasterLink::pipeNameFor(pid));
    }
    // The next connection, after waiting for it.
    QLocalSocket *accept()
    {
        // qWaitFor runs the event loop, so the pending connection can arrive while waiting. The
        // result is nullptr if none comes by the deadline.
        if (!QTest::qWaitFor([&] { return m_server.hasPendingConnections(); }, kDeadlineMs))
            return nullptr;
        // Qt makes the returned socket a child of m_server, so it is deleted with the fixture and
        // tests never delete it themselves.
        return m_server.nextPendingConnection();
    }
    bool hasPending() { return m_server.hasPendingConnections(); }
    // Reads until the bytes hold n line ends, or the peer goes.
    static QByteArray readLines(QLocalSocket *socket, int n)
    {
        // The bytes build up across polls, because each poll drains only what has arrived so far.
        QByteArray bytes;
        (void)QTest::qWaitFor(
            [&] {
                bytes += socket->readAll();
                // count() scans the whole buffer, so "\r\n" pairs that came in separate reads
                // still count. A closed peer ends the wait early, which is how a test sees that
                // nothing was written.
                return bytes.count("\r\n") >= n ||
                       socket->state() == QLocalSocket::UnconnectedState;
            },
            kDeadlineMs);
        // This last readAll picks up bytes that came after the final poll. The result may hold
        // more than n lines, so an exact comparison also catches an extra line, and on a timeout
        // it returns whatever came.
        return bytes + socket->readAll();
    }

private:
    QLocalServer m_server;
};

class MasterLinkTest : public ::testing::Test
{
protected:
    // masterPid is declared before link, so it is already set when configFor takes its address.
    // Declaring link first would hand it a pointer to an uninitialised value.
    MasterLinkTest()
        : link(configFor(masterPid))
    {
        // Each command is recorded as "command|idfile". A message with no idfile gives "command|",
        // as the expected SHOWAPP| and HIDEAPP| show.
        QObject::connect(&link, &frame::MasterLink::commandReceived,
                         [this](const QString &command, const platform::JsonReader &message) {
                             received << command + QLatin1Char('|') +
                                             message.value(QStringLiteral("$.idfile"));
                         });
    }
    void TearDown() override
    {
        // Both flags are process-wide. Without this reset, a test that connected, or the QUIT test
        // that sets AppClosing, would change how the next test's link behaves.
        GV_IsMasterPipeConnected = false;
        AppClosing = false;
    }

    // The reference is bound to the member masterPid, so the stored pointer lives as long as the
    // fixture. Because the link reads the pid through the pointer, later assignments to masterPid
    // take effect on the next connect or send.
    frame::MasterLinkConfig configFor(const std::int32_t &pid)
    {
        frame::MasterLinkConfig config = frame::MasterLinkConfig::transfermon();
        config.masterPid = &pid;
        return config;
    }

    // The wire form of what this builder adds is abortDdfLine: fields in the order added, no
    // spaces, CRLF at the end.
    static void abortDdf(platform::JsonWriter &writer)
    {
        writer.add(QStringLiteral("command"), QStringLiteral("ABORTDDF"));
        writer.add(QStringLiteral("idfile"), QStringLiteral("7"));
    }
    static QByteArray abortDdfLine()
    {
        return R"({"command":"ABORTDDF","idfile":"7"})"
               "\r\n";
    }

    TestLog log;
    // The default is this process's own pid. A pipe served by RawMaster in this process then has
    // the master's pid on both sides, so the link's check on the server passes.
    std::int32_t masterPid = std::int32_t(::getpid());
    RawMaster master;
    frame::MasterLink link;
    QStringList received;
};

TEST_F(MasterLinkTest, TheFirstLineIsTheAnnouncement)
{
    ASSERT_TRUE(master.listen(masterPid));
    ASSERT_TRUE(link.ConnectToMasterPipe());
    EXPECT_TRUE(link.isConnected());
    EXPECT_TRUE(GV_IsMasterPipeConnected.load());
    QLocalSocket *socket = master.accept();
    ASSERT_NE(socket, nullptr);
    EXPECT_EQ(RawMaster::readLines(socket, 1), kWhoIAm);
    EXPECT_TRUE(log.texts().contains(QStringLiteral("[TFMain.ConnectToMasterPipe] Connected ")));
}

TEST_F(MasterLinkTest, WithoutAMasterPidNothingIsTriedOrLogged)
{
    // Both zero and a negative pid mean there is no master. No name is set, no connect is tried,
    // and no line is logged, as the two checks below the loop confirm.
    for (const std::int32_t pid : {0, -5}) {
        masterPid = pid;
        EXPECT_FALSE(link.ConnectToMasterPipe()) << pid;
    }
    EXPECT_TRUE(link.pipe().pipeName().isEmpty());
    EXPECT_TRUE(log.texts().isEmpty());
}

TEST_F(MasterLinkTest, NoListenerGivesTheConnectLine)
{
    // Nobody listens under the foreign pid's name, so the connect fails and exactly one log line
    // naming that pipe is written.
    masterPid = foreignPid();
    EXPECT_FALSE(link.ConnectToMasterPipe());
    EXPECT_FALSE(link.isConnected());
    const QStringList texts = log.texts();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("[TFMain.ConnectToMasterPipe] Pipe ") +
                                    frame::MasterLink::pipeNameFor(masterPid) +
                                    QStringLiteral(" connect EX: ")))
        << texts[0].toStdString();
}

// The pipe has the master's name but this process serves it.
TEST_F(MasterLinkTest, AnImpostorGetsNoAnnouncementAndIsLeft)
{
    // The name belongs to the foreign pid, but this process serves it, so the server's pid and
    // masterPid differ. The link refuses the server, writes no WHOIAM, closes the socket, and logs
    // one line carrying the expected pid.
    masterPid = foreignPid();
    ASSERT_TRUE(master.listen(masterPid));
    EXPECT_FALSE(link.ConnectToMasterPipe());
    EXPECT_FALSE(link.isConnected());
    EXPECT_FALSE(GV_IsMasterPipeConnected.load());
    QLocalSocket *socket = master.accept();
    ASSERT_NE(socket, nullptr);
    // An empty result means readLines ended because the link dropped the socket, not because a
    // line came.
    EXPECT_EQ(RawMaster::readLines(socket, 1), QByteArray());
    EXPECT_TRUE(QTest::qWaitFor([&] { return socket->state() == QLocalSocket::UnconnectedState; },
                                kDeadlineMs));
    const QStringList texts = log.texts();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("[TFmain.CPipeRemoteConnected] ")));
    EXPECT_TRUE(texts[0].contains(QString::number(masterPid)));
}

TEST(MasterServerCheck, FailsClosed)
{
    // The pid read from the peer's credentials must equal the expected one. A nullopt, meaning the
    // credentials could not be read, counts as not the master.
    EXPECT_TRUE(frame::IsMasterServer(qint64(5120), 5120));
    EXPECT_FALSE(frame::IsMasterServer(qint64(5121), 5120));
    EXPECT_FALSE(frame::IsMasterServer(std::nullopt, 5120)); // credentials unreadable
}

TEST_F(MasterLinkTest, AfterTheMasterClosedThePipeTheNextSenderAnnouncesItselfFirst)
{
    ASSERT_TRUE(master.listen(masterPid));
    ASSERT_TRUE(link.ConnectToMasterPipe());
    QLocalSocket *first = master.accept();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(RawMaster::readLines(first, 1), kWhoIAm);
    // The close from the master's side reaches the link through the event loop, which then clears
    // both isConnected and the global flag.
    first->disconnectFromServer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !link.isConnected(); }, kDeadlineMs));
    EXPECT_FALSE(GV_IsMasterPipeConnected.load());

    // send connects again by itself, so on the new socket WHOIAM comes before the message.
    EXPECT_TRUE(link.send(QStringLiteral("[TFmain.SendToRemoteStopDragDropFile]"), abortDdf));
    QLocalSocket *second = master.accept();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(RawMaster::readLines(second, 2), kWhoIAm + abortDdfLine());
}

// The master has gone and the link has not heard of it yet: the send fails without ending
// anything, and the next send reconnects.
TEST_F(MasterLinkTest, AFailedSendMarksTheLinkDisconnected)
{
    ASSERT_TRUE(master.listen(masterPid));
    ASSERT_TRUE(link.ConnectToMasterPipe());
    QLocalSocket *first = master.accept();
    ASSERT_NE(first, nullptr);
    // The socket is gone, but no event has run yet, so the link still believes it is connected and
    // the fault first shows when the write fails.
    first->abort();
    ASSERT_TRUE(link.isConnected());

    const QString tag = QStringLiteral("[TFmain.Sender]");
    // The failed write logs the tag, " EX " and the reason, then marks the link disconnected. That
    // is why the send at the end of this test connects again and announces first.
    EXPECT_FALSE(link.send(tag, abortDdf));
    EXPECT_FALSE(link.isConnected());
    EXPECT_FALSE(GV_IsMasterPipeConnected.load());
    const QStringList texts = log.texts();
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_TRUE(texts.last().startsWith(tag + QStringLiteral(" EX ")))
        << texts.last().toStdString();

    EXPECT_TRUE(link.send(tag, abortDdf));
    QLocalSocket *second = master.accept();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(RawMaster::readLines(second, 2), kWhoIAm + abortDdfLine());
}

TEST_F(MasterLinkTest, ASenderWithoutMasterDropsItsMessage)
{
    // With no master pid, send tries no connection. It logs the tag followed by "MasterPipe not
    // connected " and drops the message.
    masterPid = 0;
    EXPECT_FALSE(link.send(QStringLiteral("[TFmain.Sender]"), abortDdf));
    EXPECT_EQ(log.texts(),
              QStringList{QStringLiteral("[TFmain.Sender] MasterPipe not connected ")});
}

TEST_F(MasterLinkTest, ASenderWhoseBuildingThrowsSendsNothing)
{
    ASSERT_TRUE(master.listen(masterPid));
    ASSERT_TRUE(link.ConnectToMasterPipe());
    // The exception's text follows the tag and " EX ". The link stays connected, and the accepted
    // socket later holds only WHOIAM and ABORTDDF, which shows the failed build wrote nothing.
    EXPECT_FALSE(link.send(QStringLiteral("[TFmain.Sender]"),
                           [](platform::JsonWriter &) { throw std::runtime_error("no id"); }));
    EXPECT_TRUE(link.isConnected());
    EXPECT_TRUE(log.texts().contains(QStringLiteral("[TFmain.Sender] EX no id")));
    EXPECT_TRUE(link.send(QStringLiteral("[TFmain.Sender]"), abortDdf));
    QLocalSocket *socket = master.accept();
    ASSERT_NE(socket, nullptr);
    EXPECT_EQ(RawMaster::readLines(socket, 2), kWhoIAm + abortDdfLine());
}

// A sender names its own lines for a message it cannot build and for a line the pipe refuses,
// each with its kind; or it leaves the refusal to its caller, which gets the reason.
TEST_F(MasterLinkTest, ARefusedLineIsTheSendersLineOrTheCallers)
{
    // As these cases expect, the LogText flag decides the line's kind: true writes it always,
    // false only when GV_DebugMode is on. An empty LogText means the sender writes nothing and the
    // caller must report the refusal.
    const struct
    {
        const char *name;
        frame::LogText sendFailure;
        bool debugMode;
        bool senderLine; // the sender writes "[T.S] EX " + the reason
    } cases[] = {
        {"the sender's error line", {QStringLiteral("[T.S] EX "), true}, false, true},
        {"the sender's debug line, debug off", {QStringLiteral("[T.S] EX "), false}, false, false},
        {"the sender's debug line, debug on", {QStringLiteral("[T.S] EX "), false}, true, true},
        {"no line of the sender's: the caller writes one", {}, true, false},
    };
    ASSERT_TRUE(master.listen(masterPid));
    for (const auto &c : cases) {
        GV_DebugMode = c.debugMode;
        const qsizetype before = log.texts().size();
        // The previous case left the link disconnected, so each case connects afresh to the same
        // listening RawMaster.
        ASSERT_TRUE(link.ConnectToMasterPipe()) << c.name;
        QLocalSocket *socket = master.accept();
        ASSERT_NE(socket, nullptr) << c.name;
        // Aborting from the master's side makes the send's write the one the pipe refuses.
        socket->abort();
        const frame::SenderLines lines{QStringLiteral("[T.S] not connected "),
                                       {QStringLiteral("[T.S] build ex "), true},
                                       c.sendFailure};
        const frame::SendResult result = link.send(lines, abortDdf);
        EXPECT_FALSE(result.sent) << c.name;
        // Whatever the sender logs, a pipe refusal always gives the caller a non-empty reason.
        ASSERT_TRUE(result.refusal.has_value()) << c.name;
        EXPECT_FALSE(result.refusal->isEmpty()) << c.name;
        EXPECT_FALSE(link.isConnected()) << c.name;
        // Only lines added during this case and carrying the [T.S] tag are compared, so the link's
        // own connect lines do not count.
        const QStringList texts = log.texts().mid(before).filter(QStringLiteral("[T.S]"));
        if (c.senderLine)
            EXPECT_EQ(texts, QStringList{QStringLiteral("[T.S] EX ") + *result.refusal}) << c.name;
        else
            EXPECT_TRUE(texts.isEmpty()) << c.name << ": " << texts.join(u'\n').toStdString();
    }
}

// Only a refusal of the pipe reaches the caller; the sender's other failures are its own lines.
TEST_F(MasterLinkTest, OnlyARefusedLineGivesTheCallerAReason)
{
    // The send-failure line is empty, so a pipe refusal would be left to the caller. This test
    // checks that the other failures never produce a refusal.
    const frame::SenderLines lines{
        QStringLiteral("[T.S] not connected "), {QStringLiteral("[T.S] build ex "), true}, {}};
    masterPid = 0;
    const frame::SendResult notConnected = link.send(lines, abortDdf);
    EXPECT_FALSE(notConnected.sent);
    EXPECT_FALSE(notConnected.refusal.has_value());

    masterPid = std::int32_t(::getpid());
    ASSERT_TRUE(master.listen(masterPid));
    ASSERT_TRUE(link.ConnectToMasterPipe());
    const frame::SendResult unbuilt =
        link.send(lines, [](platform::JsonWriter &) { throw std::runtime_error("no id"); });
    EXPECT_FALSE(unbuilt.sent);
    EXPECT_FALSE(unbuilt.refusal.has_value());
    const frame::SendResult sent = link.send(lines, abortDdf);
    EXPECT_TRUE(sent.sent);
    EXPECT_FALSE(sent.refusal.has_value());
    // The build-failure line is its prefix followed by the exception's text: "[T.S] build ex " and
    // "no id".
    EXPECT_EQ(log.texts().filter(QStringLiteral("[T.S]")),
              QStringList({QStringLiteral("[T.S] not connected "),
                           QStringLiteral("[T.S] build ex no id")}));
}

// A message written beforehand goes by the sender's rule too: connected first and announced,
// one line of its bytes as written, a refused line marking the link disconnected.
TEST_F(MasterLinkTest, AMessageWrittenBeforehandGoesByTheSameRule)
{
    // As the expected line below shows, standard(prefix) yields the not-connected line prefix + "
    // MasterPipe not connected ".
    const frame::SenderLines lines = frame::SenderLines::standard(QStringLiteral("[T.S]"));
    // The text is not ASCII, so comparing the received bytes with the message plus CRLF shows that
    // sendWritten sends the bytes unchanged.
    const QByteArray message = R"({"command":"CLIPCHANGETXT","txt":"café €"})";
    masterPid = 0;
    EXPECT_FALSE(link.sendWritten(lines, message));
    EXPECT_EQ(log.texts(), QStringList{QStringLiteral("[T.S] MasterPipe not connected ")});

    masterPid = std::int32_t(::getpid());
    ASSERT_TRUE(master.listen(masterPid));
    // ConnectToMasterPipe was never called here: sendWritten connects and announces by itself.
    EXPECT_TRUE(link.sendWritten(lines, message));
    QLocalSocket *socket = master.accept();
    ASSERT_NE(socket, nullptr);
    EXPECT_EQ(RawMaster::readLines(socket, 2), kWhoIAm + message + "\r\n");

    socket->abort();
    // The aborted socket refuses the line, and the link is left disconnected, as with send.
    EXPECT_FALSE(link.sendWritten(lines, message));
    EXPECT_FALSE(link.isConnected());
}

// Pieces handed to the data event as the pipe would: text and the line-end flag.
struct Piece
{
    const char *text;
    bool eol;
};

// commands are the expected "command|idfile" texts in order, and failedLines is how many lines are
// logged as unreadable.
struct ReassemblyCase
{
    const char *name;
    std::vector<Piece> pieces;
    QStringList commands; // command|idfile
    int failedLines;
};

class Reassembly : public MasterLinkTest, public ::testing::WithParamInterface<ReassemblyCase>
{};

// dataIn is called directly with no pipe. A piece whose line-end flag is false is kept and joined
// to the following pieces until a piece ends the line.
TEST_P(Reassembly, EachWholeLineIsHandledOnce)
{
    const ReassemblyCase &c = GetParam();
    for (const Piece &piece : c.pieces)
        link.dataIn(QByteArray(piece.text), piece.eol);
    EXPECT_EQ(received, c.commands);
    EXPECT_EQ(log.texts().filter(QStringLiteral("[TFmain.CPipeRemoteDataIn] EX ")).size(),
              c.failedLines);
}

// The cases show that an empty line or a line without a command is neither handled nor logged,
// while a line that is not JSON is logged once and does not stop the next line.
INSTANTIATE_TEST_SUITE_P(
    Pieces, Reassembly,
    ::testing::Values(
        ReassemblyCase{"SplitLine",
                       {{R"({"command":"FILET)", false}, {R"(RANS","idfile":"7"})", true}},
                       {QStringLiteral("FILETRANS|7")},
                       0},
        ReassemblyCase{"EmptyPieceWithNothingBuffered", {{"", true}}, {}, 0},
        ReassemblyCase{"EmptyPieceEndsTheBufferedLine",
                       {{R"({"command":"SHOWAPP"})", false}, {"", true}},
                       {QStringLiteral("SHOWAPP|")},
                       0},
        ReassemblyCase{"BadLineThenGoodLine",
                       {{"not json", true}, {R"({"command":"HIDEAPP"})", true}},
                       {QStringLiteral("HIDEAPP|")},
                       1},
        ReassemblyCase{"WithoutCommand", {{R"({"idfile":"7"})", true}}, {}, 0},
        // Names are the receiver's to compare: the text comes through as sent.
        ReassemblyCase{"SmallLetters", {{R"({"command":"quit"})", true}}, {"quit|"}, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// Each entry in writes is written and flushed on its own, so the link can see the bytes cut
// exactly there.
struct WireCase
{
    const char *name;
    std::vector<QByteArray> writes;
    QStringList commands;
};

class OverThePipe : public MasterLinkTest, public ::testing::WithParamInterface<WireCase>
{};

// The master writes raw bytes in the given writes; a last END line marks that all has come.
TEST_P(OverThePipe, LinesSurviveAnyCut)
{
    const WireCase &c = GetParam();
    ASSERT_TRUE(master.listen(masterPid));
    ASSERT_TRUE(link.ConnectToMasterPipe());
    QLocalSocket *socket = master.accept();
    ASSERT_NE(socket, nullptr);
    for (const QByteArray &bytes : c.writes) {
        socket->write(bytes);
        socket->flush();
        // qWait(0) only processes events that are already pending, so the link may read this piece
        // before the next one arrives, but nothing guarantees it.
        QTest::qWait(0); // let the link read this piece on its own
    }
    // Every case ends with this line, so the wait below ends as soon as all earlier bytes have
    // been handled. removeLast then drops END| before the comparison.
    socket->write(R"({"command":"END"})"
                  "\r\n");
    socket->flush();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return received.contains(QStringLiteral("END|")); }, kDeadlineMs));
    received.removeLast();
    EXPECT_EQ(received, c.commands);
}

// SplitCharacter expects "caff" plus U+00E8, which shows the link joins the bytes before decoding
// them. An unfinished JSON line ended by CRLF is dropped without holding back the QUIT after it.
INSTANTIATE_TEST_SUITE_P(
    Writes, OverThePipe,
    ::testing::Values(WireCase{"SplitLine",
                               {R"({"command":"FILETRANS",)", R"("idfile":"7"})"
                                                              "\r\n"},
                               {QStringLiteral("FILETRANS|7")}},
                      WireCase{"TwoLinesInOneWrite",
                               {R"({"command":"SHOWAPP"})"
                                "\r\n"
                                R"({"command":"HIDEAPP"})"
                                "\r\n"},
                               {QStringLiteral("SHOWAPP|"), QStringLiteral("HIDEAPP|")}},
                      // "è" is C3 A8 in UTF-8: cut between its two bytes.
                      WireCase{"SplitCharacter",
                               {QByteArray(R"({"command":"FILETRANS","idfile":"caff)"
                                           "\xC3"),
                                QByteArray("\xA8"
                                           R"("})"
                                           "\r\n")},
                               {QStringLiteral("FILETRANS|caff") + QChar(0xE8)}},
                      WireCase{"EmptyLine", {"\r\n"}, {}},
                      WireCase{"BadLineThenGoodLine",
                               {"{\"command\":\r\n", R"({"command":"QUIT"})"
                                                     "\r\n"},
                               {QStringLiteral("QUIT|")}}),
    [](const auto &info) { return std::string(info.param.name); });

// A command that ends the program is the last one handled, also of the lines read with it.
TEST_F(MasterLinkTest, NothingIsHandledOnceTheProgramIsEnding)
{
    // Qt calls slots in the order they were connected, so the fixture records QUIT| before this
    // slot sets AppClosing. The link then sees the flag before it handles SHOWAPP.
    QObject::connect(&link, &frame::MasterLink::commandReceived, [](const QString &command) {
        if (command == QLatin1String("QUIT"))
            AppClosing = true;
    });
    ASSERT_TRUE(master.listen(masterPid));
    ASSERT_TRUE(link.ConnectToMasterPipe());
    QLocalSocket *socket = master.accept();
    ASSERT_NE(socket, nullptr);
    socket->write(R"({"command":"QUIT"})"
                  "\r\n"
                  R"({"command":"SHOWAPP"})"
                  "\r\n");
    socket->flush();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return received.contains(QStringLiteral("QUIT|")); }, kDeadlineMs));
    // Both lines came in one read: once QUIT is handled, SHOWAPP has been passed over. A line
    // after the flag is cleared marks that nothing else is on its way.
    AppClosing = false;
    socket->write(R"({"command":"END"})"
                  "\r\n");
    socket->flush();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return received.contains(QStringLiteral("END|")); }, kDeadlineMs));
    // SHOWAPP is missing because it was skipped while AppClosing was set. END was handled only
    // after the flag was cleared.
    EXPECT_EQ(received, (QStringList{QStringLiteral("QUIT|"), QStringLiteral("END|")}));
}

} // namespace
