/*
 * Tests TClipboardMirror against a fake clipboard, a fake master listening for the program's lines
 * and, where needed, an in-process clipboard agent registered with a real TClipAgentServer. Each
 * test copies into the fake clipboard or calls the mirror, then reads what the master heard, what
 * the agent got, or the log. The fixture points GV_FatherPID at this process and restores the
 * globals it changes after every test. Its runner lets a test hold the next described file list at
 * a gate before the list's message reaches the main thread.
 */
#include "frame/framevars.h"
#include "frame/masterlink.h"
#include "support/fakeclipboard.h"
#include "support/fakemaster.h"
#include "support/gate.h"
#include "support/inprocessagent.h"
#include "support/qtprinters.h"
#include "support/testlog.h"
#include "transfermon/clipagentserver.h"
#include "transfermon/clipboardmirror.h"
#include "transfermon/clipfilelist.h"
#include "transfermon/globalvars.h"
#include "transfermon/transferqueue.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <gtest/gtest.h>
#include <unistd.h>

namespace transfermon {
namespace {

// The message an agent receives when it is told to stop.
const QString kClose = QStringLiteral(R"({"command":"CLOSE"})");

class ClipboardMirrorTest : public ::testing::Test
{
protected:
    // Runs once every member, the mirror included, is built; the test without the master undoes
    // the PID by setting it to 0 along with closing the pipe.
    ClipboardMirrorTest()
    {
        GV_FatherPID = std::int32_t(::getpid());
        EXPECT_TRUE(master.listen());
        EXPECT_TRUE(server.Listen(kPipeId));
    }
    // Puts back the globals that tests switch, so one test's sharing switch or pipe state does not
    // carry into the next.
    ~ClipboardMirrorTest() override
    {
        GV_FatherPID = 0;
        GV_IsMasterPipeConnected = false;
        GV_ShareClipboard = true;
    }

    // An agent of peer p1 registered with files pending; it has read WHOAREYOU and the list.
    std::unique_ptr<InProcessAgent> registeredAgent()
    {
        // Fills the files member the server was built with, so the agent of p1 finds files
        // pending.
        files = std::make_unique<TFileClipBoardReceived>(QStringLiteral("p1"));
        auto agent = std::make_unique<InProcessAgent>(TClipAgentServer::pipeNameFor(kPipeId));
        EXPECT_TRUE(agent->connect());
        agent->send(InProcessAgent::IAmThis(QStringLiteral("p1")));
        // Waiting for the agent's second message makes sure its registration is done before the
        // test copies anything.
        EXPECT_FALSE(agent->message(2).isEmpty());
        return agent;
    }
    QString file(const char *name)
    {
        // Creates an empty file of that name in the temporary directory; tests copy its path as a
        // file list.
        const QString path = QDir(dir.path()).filePath(QString::fromUtf8(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return path;
    }
    // The next line from the program that is not its announcement.
    QString nextMessage(int timeoutMs = FakeMaster::kWaitMs)
    {
        // Lines containing WHOIAM are skipped; an empty result means nothing else came within the
        // timeout, which tests treat as silence.
        while (const auto line = master.nextLine(timeoutMs)) {
            if (!line->text.contains(QStringLiteral("WHOIAM")))
                return line->text;
        }
        return QString();
    }

    // 3,100,000,000 is above the 32-bit signed maximum of 2,147,483,647, so the pipe id only fits
    // in 64 bits; adding the process id gives each test process its own pipe name.
    const std::int64_t kPipeId = 3'100'000'000LL + ::getpid();
    TestLog log;
    QTemporaryDir dir;
    FakeMaster master;
    frame::MasterLink link{frame::MasterLinkConfig::transfermon()};
    TConnectedIdsOnPipe registry;
    std::unique_ptr<TFileClipBoardReceived> files;
    // Members are built in declaration order, so the server must come after link, registry and
    // files, from which it is built.
    TClipAgentServer server{link, registry, files};
    // Hands each described list's message to the main thread; the next one waits at the gate
    // given first.
    TClipboardDescriber::TMainThreadRunner runner()
    {
        return [this](const std::function<void()> &fn, const std::stop_token &stop) {
            // exchange(nullptr) takes the gate once, so only the first handover after a test sets
            // holdNext waits there.
            if (Gate *gate = holdNext.exchange(nullptr))
                gate->pass(stop);
            const bool ran = GF_RunOnMainThread(fn, stop);
            // Counted whether or not fn ran, so a test can wait for a handover to end even when
            // its message is dropped.
            ++handedOver;
            return ran;
        };
    }

    FakeClipboard clipboard;
    // The mirror's sleeps are recorded here as milliseconds instead of pausing the test.
    QList<int> sleeps;
    std::atomic<Gate *> holdNext{nullptr};
    std::atomic<int> handedOver{0};
    // Declared after clipboard, sleeps, holdNext and handedOver, which its sleep lambda and runner
    // use, so they exist before it and outlive it.
    TClipboardMirror mirror{&clipboard, link, server, registry, [this](int ms) { sleeps << ms; },
                            runner()};
};

TEST_F(ClipboardMirrorTest, EachChangeOfTheUserReachesTheMaster)
{
    clipboard.copyText(QStringLiteral("first"));
    EXPECT_EQ(nextMessage(), QStringLiteral(R"({"command":"CLIPCHANGETXT","txt":"first"})"));
    const QString a = file("a.txt");
    clipboard.copyFiles({a});
    // A file list goes as CLIPCHANGE, its first file entry starting with the copied path.
    EXPECT_TRUE(nextMessage().startsWith(
        QStringLiteral(R"({"command":"CLIPCHANGE","files":[{"filename":"%1")").arg(a)));
}

TEST_F(ClipboardMirrorTest, NothingGoesWhileSharingIsOffOrForTheRemoteSidesText)
{
    GV_ShareClipboard = false;
    clipboard.copyText(QStringLiteral("private"));
    // While sharing is off the mirror does not even ask the clipboard for its content.
    EXPECT_EQ(clipboard.readsAsked, 0); // not even read
    GV_ShareClipboard = true;
    // Text from the peer is written into the clipboard once, carrying the remote marker.
    mirror.SetClip(QStringLiteral("from the peer"));
    EXPECT_EQ(clipboard.programSets, 1);
    EXPECT_EQ(clipboard.text(), QStringLiteral("from the peer"));
    EXPECT_TRUE(clipboard.hasRemoteMarker());
    // An empty text from the peer is not written: the program's writes stay at 1.
    mirror.SetClip(QString());
    EXPECT_EQ(clipboard.programSets, 1);
    // The next change of the user's goes, and is the first thing the master hears.
    clipboard.copyText(QStringLiteral("mine"));
    EXPECT_EQ(nextMessage(), QStringLiteral(R"({"command":"CLIPCHANGETXT","txt":"mine"})"));
}

TEST_F(ClipboardMirrorTest, AChangeGoesOnlyOnceItsContentIsReadAndSharingIsStillOn)
{
    // Reads now wait until the test answers or gives them up, so each case can act between the
    // copy and the read's end.
    clipboard.readsWait = true;
    const struct
    {
        const char *name;
        std::function<void()> meanwhile;
        std::function<void()> end;
        QString line; // "": the change is sent
    } cases[] = {
        {"read", [] {}, [&] { clipboard.answerRead(); }, QString()},
        {"given up", [] {},
         [&] { clipboard.giveUpRead(QStringLiteral("its owner did not answer within 1000 ms")); },
         QStringLiteral("[TFmain.WMClipboardUpdate] the clipboard was not read, the change is "
                        "not sent: its owner did not answer within 1000 ms")},
        {"sharing switched off meanwhile", [] { GV_ShareClipboard = false; },
         [&] { clipboard.answerRead(); },
         QStringLiteral("[TFmain.WMClipboardUpdate] sharing is off")},
    };
    for (const auto &c : cases) {
        // Each copy must ask for exactly one read.
        const int asked = clipboard.readsAsked;
        clipboard.copyText(QString::fromLatin1(c.name));
        EXPECT_EQ(clipboard.readsAsked, asked + 1) << c.name;
        c.meanwhile();
        const qsizetype before = log.texts().size();
        c.end();
        // Sharing goes back on before the check, so the third case's switch does not reach the
        // next case.
        GV_ShareClipboard = true;
        if (c.line.isEmpty()) {
            EXPECT_TRUE(nextMessage().contains(QString::fromLatin1(c.name))) << c.name;
        } else {
            // Only the log lines written since this read ended are searched, so an earlier case's
            // line cannot match.
            EXPECT_TRUE(log.texts().mid(before).contains(c.line)) << c.name;
        }
    }
    // Only the changes that were read, with sharing on, reached the master.
    clipboard.copyText(QStringLiteral("last"));
    clipboard.answerRead();
    EXPECT_TRUE(nextMessage().contains(QStringLiteral("last")));
    // The count of 2 is the "read" case plus "last".
    EXPECT_EQ(master.history().filter(QStringLiteral("CLIPCHANGETXT")).size(), 2);
}

// A list's message goes once its files are described, unless a newer change came meanwhile or
// sharing was switched off: the master never hears of an older list after a newer change.
TEST_F(ClipboardMirrorTest, ADescribedListGoesOnlyWhileItIsTheLatestChangeAndSharingIsOn)
{
    const struct
    {
        const char *name;
        std::function<void()> meanwhile;
        QString sent; // what the master hears after the list's change
    } cases[] = {
        {"nothing", [] {}, QStringLiteral("CLIPCHANGE")},
        {"a newer change", [&] { clipboard.copyText(QStringLiteral("newer")); },
         QStringLiteral(R"({"command":"CLIPCHANGETXT","txt":"newer"})")},
        {"sharing switched off", [] { GV_ShareClipboard = false; }, QString()},
    };
    for (const auto &c : cases) {
        const QString path = file(c.name);
        // Taken before the copy, so the wait below sees this case's handover and not an earlier
        // one.
        const int handed = handedOver;
        Gate gate;
        // The gate stops this list's handover after its files are described, so the meanwhile step
        // happens before its message reaches the main thread.
        holdNext = &gate;
        clipboard.copyFiles({path});
        ASSERT_TRUE(gate.waitForArrival()) << c.name;
        c.meanwhile();
        gate.open();
        // Pumping the event loop lets the main thread run or drop the message before the test
        // looks at what was sent.
        ASSERT_TRUE(PumpUntil([&] { return handedOver > handed; })) << c.name;
        GV_ShareClipboard = true;
        // What the master heard before a text copied last.
        clipboard.copyText(QStringLiteral("last"));
        QStringList heard;
        for (QString line = nextMessage(); !line.contains(QStringLiteral(R"("txt":"last")"));
             line = nextMessage()) {
            // An empty line is nextMessage timing out; failing here ends the loop if "last" never
            // arrives.
            ASSERT_FALSE(line.isEmpty()) << c.name;
            heard << line;
        }
        if (c.sent == QStringLiteral("CLIPCHANGE")) {
            // For the list itself only one line naming the path is required, as its file entry
            // carries more than the name.
            ASSERT_EQ(heard.size(), 1) << c.name;
            EXPECT_TRUE(heard.first().contains(path)) << heard.first().toStdString();
        } else {
            EXPECT_EQ(heard, c.sent.isEmpty() ? QStringList() : QStringList{c.sent}) << c.name;
        }
    }
    // The third case must have logged why its list was not sent.
    EXPECT_TRUE(log.texts().contains(QStringLiteral("[TFmain.WMClipboardUpdate] sharing is off")));
}

TEST_F(ClipboardMirrorTest, FilesCopiedWhileAnAgentRunsStopItFirst)
{
    auto agent = registeredAgent();
    clipboard.copyText(QStringLiteral("text only"));
    EXPECT_FALSE(nextMessage().isEmpty());
    // A text copy leaves the agent alone: it gets nothing after its first two messages.
    EXPECT_TRUE(agent->quietAfter(2));

    clipboard.copyFiles({file("b.txt")});
    // Copying files sends the running agent CLOSE as its third message, and the list still reaches
    // the master.
    EXPECT_EQ(agent->message(3), kClose);
    EXPECT_TRUE(nextMessage().contains(QStringLiteral(R"("command":"CLIPCHANGE")")));
}

TEST_F(ClipboardMirrorTest, WithoutTheMasterAChangeIsDroppedSilently)
{
    master.closePipe();
    // With the pipe closed and no master PID the mirror has no master to report to.
    GV_FatherPID = 0;
    const qsizetype before = log.texts().size();
    EXPECT_FALSE(mirror.SendToRemoteClipboardEvent());
    clipboard.copyText(QStringLiteral("lost"));
    // The change is lost without the not-connected error being logged.
    for (const QString &line : log.texts().mid(before))
        EXPECT_FALSE(line.contains(QStringLiteral("MasterPipe not connected")))
            << line.toStdString();
}

TEST_F(ClipboardMirrorTest, TheStopButtonStopsTheAgentsAndTellsTheMaster)
{
    std::mutex lock;
    TFileQueue queue(lock);
    // A click with an empty queue has nothing to abort.
    mirror.b_ClipboardStopClick(queue);
    queue.report(TFileInQueue(QStringLiteral("t1"), QStringLiteral("/x"), {}, 0,
                              QStringLiteral("c1"), QStringLiteral("TRANSFERING"), {}, 1, false,
                              false));
    // The second click, with only a TRANSFERING transfer queued, sends nothing either, as the
    // ABORTCLIP count at the end shows.
    mirror.b_ClipboardStopClick(queue);

    auto agent = registeredAgent();
    // Two waiting transfers for different peers; the ABORTCLIP below names peerB, the later one's
    // peer, and lists both ids in report order.
    for (const auto &[id, peer] : {std::pair{"k1", "peerA"}, std::pair{"k2", "peerB"}}) {
        queue.report(TFileInQueue(QString::fromLatin1(id), QStringLiteral("/c"), {}, 0,
                                  QString::fromLatin1(peer), QStringLiteral("WAITING"), {}, 1, true,
                                  false));
    }
    mirror.b_ClipboardStopClick(queue);
    // The registered agent is told to stop as its third message.
    EXPECT_EQ(agent->message(3), kClose);
    EXPECT_EQ(nextMessage(), QStringLiteral(R"({"command":"ABORTCLIP","peer":"peerB",)"
                                            R"("Files":[{"id":"k1"},{"id":"k2"}]})"));
    // Nothing before: the clicks without clipboard transfers sent nothing.
    EXPECT_EQ(master.history().filter(QStringLiteral("ABORTCLIP")).size(), 1);
}

TEST_F(ClipboardMirrorTest, WithoutAClipboardNothingHappens)
{
    // Built without a clipboard and with the constructor's remaining arguments left at their
    // defaults.
    TClipboardMirror none(nullptr, link, server, registry);
    none.SetClip(QStringLiteral("x"));
    EXPECT_FALSE(none.SendToRemoteClipboardEvent());
    // The failure to listen to the clipboard is logged at construction.
    EXPECT_TRUE(log.texts().contains(
        QStringLiteral("TFmain.FormCreate] - fAddClipboardFormatListener FAILS")));
}

} // namespace
} // namespace transfermon
