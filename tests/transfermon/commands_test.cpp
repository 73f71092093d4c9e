/*
 * Tests TMasterCommands, which turns each JSON line from the master into changes of the transfer
 * queue, of globals, and calls on its host. run parses a line and dispatches on its command
 * member; FakeHost records each host call and answers IsAppVisible from its own flag, so tests can
 * see when the window is raised. The second fixture adds the clipboard globals, restores them
 * after each test and reads the log, covering SETCLIP, SETSHCLIP and PREPARECLIPFILE. Throughout,
 * tests trace how missing, empty, duplicate, oversized and malformed members are treated.
 */
#include "foundation/globalvars.h"
#include "frame/framevars.h"
#include "platform/system/json.h"
#include "support/qtprinters.h"
#include "support/testlog.h"
#include "transfermon/clipagentregistry.h"
#include "transfermon/clipfilelist.h"
#include "transfermon/commands.h"
#include "transfermon/globalvars.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace transfermon {
namespace {

// Records calls instead of acting; raising and hiding also flip visible, so later commands see the
// window state they caused.
class FakeHost : public ICommandHost
{
public:
    void BringAppToFront() override
    {
        ++raised;
        visible = true;
    }
    void HideApp() override
    {
        ++hidden;
        visible = false;
    }
    bool IsAppVisible() const override { return visible; }
    void ControlDisconnect(const QString &control) override { disconnected << control; }
    void SetClip(const QString &text) override { clipTexts << text; }
    // Stopping the agent and starting it are written to the same list, so a test can check that
    // CLOSE comes before the start.
    void SendStopPasteToClipAgent() override { calls << QStringLiteral("CLOSE"); }
    std::int32_t StartClipAgent(const QString &program, const QStringList &arguments) override
    {
        calls << QStringLiteral("start ") + program;
        agentArguments = arguments;
        // Returns 0 by default; AFailedStartDropsTheFiles sets ENOENT so that the start fails.
        return startResult;
    }

    bool visible = false;
    int raised = 0;
    int hidden = 0;
    QStringList disconnected;
    QStringList clipTexts;
    QStringList calls;
    QStringList agentArguments;
    std::int32_t startResult = 0;
};

class CommandsTest : public ::testing::Test
{
protected:
    // The commands change these globals; they are set back to the values the tests assume at
    // start.
    void TearDown() override
    {
        AppClosing = false;
        GV_DebugMode = false;
        LanguageChanged = true;
        GV_UILanguage.clear();
    }

    bool run(const QString &line)
    {
        platform::JsonReader message;
        EXPECT_TRUE(message.parse(line)) << line.toStdString();
        // Dispatches on the value of $.command with the whole parsed message and returns
        // Dispatch's result, false for a command it does not know.
        return commands.Dispatch(message.value(QStringLiteral("$.command")), message);
    }

    std::mutex lock;
    TFileQueue queue{lock};
    FakeHost host;
    TMasterCommands commands{host, queue};
};

// Builds a FILETRANS line with file /data/f<id>.bin, destination /dest, control c1, RECEIVE,
// progress 0 and size 2048. extra is pasted before the closing brace, so it must start with a
// comma; for id "7" the filename member reads "/data/f7.bin".
QString FileTrans(const QString &id, const QString &status, const QString &extra = {})
{
    return QStringLiteral(R"({"command":"FILETRANS","idfile":"%1","filename":"/data/f%1.bin",)"
                          R"("destination":"/dest","progress":"0","control":"c1",)"
                          R"("operation":"RECEIVE","status":"%2","filesize":"2048")")
               .arg(id, status) +
           extra + QStringLiteral("}");
}

TEST_F(CommandsTest, NewWaitingTransferIsQueuedAndRaisesOnce)
{
    host.visible = true;
    // The window is visible yet still raised: a new WAITING transfer raises it regardless.
    EXPECT_TRUE(run(FileTrans(QStringLiteral("12"), QStringLiteral("WAITING"))));
    ASSERT_EQ(queue.size(), 1u);
    const TFileInQueue item = *queue.find(QStringLiteral("12"));
    EXPECT_TRUE(item.StartedNow());
    EXPECT_EQ(item.Size(), 2048);
    EXPECT_EQ(item.Control(), QStringLiteral("c1"));
    EXPECT_EQ(item.TransferOperation(), QStringLiteral("RECEIVE"));
    EXPECT_EQ(item.destination(), QStringLiteral("/dest"));
    EXPECT_EQ(host.raised, 1);

    // The same id again neither adds an entry nor raises the window a second time.
    run(FileTrans(QStringLiteral("12"), QStringLiteral("WAITING")));
    EXPECT_EQ(queue.size(), 1u);
    EXPECT_EQ(host.raised, 1);
}

TEST_F(CommandsTest, NewRunningTransferRaisesOnlyAHiddenWindow)
{
    host.visible = true;
    // A new transfer that is already running does not raise a visible window and is not marked as
    // started now.
    run(FileTrans(QStringLiteral("13"), QStringLiteral("TRANSFERING")));
    EXPECT_EQ(host.raised, 0);
    EXPECT_FALSE(queue.find(QStringLiteral("13"))->StartedNow());
    host.visible = false;
    run(FileTrans(QStringLiteral("14"), QStringLiteral("TRANSFERING")));
    // With the window hidden, a new running transfer raises it.
    EXPECT_EQ(host.raised, 1);
}

TEST_F(CommandsTest, LaterReportTakesOnlyTheState)
{
    host.visible = false;
    run(FileTrans(QStringLiteral("15"), QStringLiteral("WAITING")));
    EXPECT_EQ(host.raised, 1);
    // This second report differs in every member; only status, progress and size are taken from
    // it.
    run(QStringLiteral(R"({"command":"FILETRANS","idfile":"15","filename":"/other",)"
                       R"("destination":"/elsewhere","progress":"42","control":"c2",)"
                       R"("operation":"SEND","status":"TRANSFERING","filesize":"4096",)"
                       R"("OnClipboard":"1","DragDropFile":"1"})"));
    ASSERT_EQ(queue.size(), 1u);
    const TFileInQueue item = *queue.find(QStringLiteral("15"));
    EXPECT_EQ(item.Status(), QStringLiteral("TRANSFERING"));
    EXPECT_EQ(item.Progress(), 42);
    EXPECT_EQ(item.Size(), 4096);
    EXPECT_FALSE(item.StartedNow());
    // Filename, destination, control, operation and both flags keep the first report's values.
    EXPECT_EQ(item.Filename(), QStringLiteral("/data/f15.bin"));
    EXPECT_EQ(item.destination(), QStringLiteral("/dest"));
    EXPECT_EQ(item.Control(), QStringLiteral("c1"));
    EXPECT_EQ(item.TransferOperation(), QStringLiteral("RECEIVE"));
    EXPECT_FALSE(item.OnClipboard());
    EXPECT_FALSE(item.DragDropFile());
    // Known already: a hidden window is not raised again.
    EXPECT_EQ(host.raised, 1);
    run(FileTrans(QStringLiteral("15"), QStringLiteral("WAITING")));
    // Going back to WAITING marks the entry as started now again, still without raising.
    EXPECT_TRUE(queue.find(QStringLiteral("15"))->StartedNow());
    EXPECT_EQ(host.raised, 1);
}

TEST_F(CommandsTest, TransferWithoutIdChangesNothing)
{
    // Neither a missing nor an empty idfile queues anything or raises the window.
    run(QStringLiteral(R"({"command":"FILETRANS","filename":"/a","status":"WAITING"})"));
    run(QStringLiteral(R"({"command":"FILETRANS","idfile":"","status":"WAITING"})"));
    EXPECT_EQ(queue.size(), 0u);
    EXPECT_EQ(host.raised, 0);
}

TEST_F(CommandsTest, NumbersAndFlagsReadAsDesigned)
{
    // Sizes read as 64 bits: 3000000000 and 2147483648, one past the 32-bit maximum, come through
    // whole, and a bare JSON number is taken too; a size that is not a number reads as 0. A
    // progress beyond the int range reads as 0. Only "1" or the number 1 sets a flag; "true",
    // "yes" and "2" do not.
    const struct
    {
        const char *extra;
        std::int64_t size;
        int progress;
        bool onClipboard;
        bool dragDrop;
    } cases[] = {
        {R"(,"filesize":"3000000000")", 3000000000LL, 0, false, false},
        {R"(,"filesize":"2147483648")", 2147483648LL, 0, false, false},
        {R"(,"filesize":"abc")", 0, 0, false, false},
        {R"(,"filesize":3221225472)", 3221225472LL, 0, false, false},
        {R"(,"progress":"35")", 2048, 35, false, false},
        {R"(,"progress":"4000000000")", 2048, 0, false, false},
        {R"(,"OnClipboard":"true","DragDropFile":"yes")", 2048, 0, false, false},
        {R"(,"OnClipboard":"1","DragDropFile":"1")", 2048, 0, true, true},
        {R"(,"OnClipboard":1,"DragDropFile":"2")", 2048, 0, true, false},
    };
    // Each case gets its own id from 100 up, so every report creates a new entry and its flags,
    // which a later report would not change, come from this case.
    int id = 100;
    for (const auto &c : cases) {
        const QString key = QString::number(id++);
        // A later member of the same name wins, so the case's values replace the defaults.
        run(FileTrans(key, QStringLiteral("TRANSFERING"), QString::fromUtf8(c.extra)));
        const auto item = queue.find(key);
        ASSERT_TRUE(item) << c.extra;
        EXPECT_EQ(item->Size(), c.size) << c.extra;
        EXPECT_EQ(item->Progress(), c.progress) << c.extra;
        EXPECT_EQ(item->OnClipboard(), c.onClipboard) << c.extra;
        EXPECT_EQ(item->DragDropFile(), c.dragDrop) << c.extra;
    }
}

TEST_F(CommandsTest, WindowCommandsAndQuit)
{
    run(QStringLiteral(R"({"command":"SHOWAPP"})"));
    run(QStringLiteral(R"({"command":"HIDEAPP"})"));
    // SHOWAPP raises and HIDEAPP hides the window once each; neither closes the program.
    EXPECT_EQ(host.raised, 1);
    EXPECT_EQ(host.hidden, 1);
    EXPECT_FALSE(AppClosing);
    run(QStringLiteral(R"({"command":"QUIT"})"));
    // QUIT only sets AppClosing, which TearDown clears.
    EXPECT_TRUE(AppClosing);
}

TEST_F(CommandsTest, UnknownOrMisspeltCommandsDoNothing)
{
    // Names are matched exactly: "quit" is not QUIT, and Dispatch returns false.
    EXPECT_FALSE(run(QStringLiteral(R"({"command":"quit"})")));
    // An unknown command carrying an idfile still queues nothing.
    EXPECT_FALSE(run(QStringLiteral(R"({"command":"NOSUCH","idfile":"1"})")));
    EXPECT_FALSE(AppClosing);
    EXPECT_EQ(queue.size(), 0u);
}

TEST_F(CommandsTest, DebugModeNeedsState)
{
    run(QStringLiteral(R"({"command":"DEBUGMODE"})"));
    // Without state the flag stays off; "1" turns it on and "true", not being "1", turns it off
    // again.
    EXPECT_FALSE(GV_DebugMode);
    run(QStringLiteral(R"({"command":"DEBUGMODE","state":"1"})"));
    EXPECT_TRUE(GV_DebugMode);
    run(QStringLiteral(R"({"command":"DEBUGMODE","state":"true"})"));
    EXPECT_FALSE(GV_DebugMode);
}

TEST_F(CommandsTest, ControlDisconnectAndLanguageNeedAValue)
{
    // An empty or missing control disconnects nothing; only "c1" reaches the host.
    run(QStringLiteral(R"({"command":"CTRDISCONNECT","control":""})"));
    run(QStringLiteral(R"({"command":"CTRDISCONNECT"})"));
    run(QStringLiteral(R"({"command":"CTRDISCONNECT","control":"c1"})"));
    EXPECT_EQ(host.disconnected, QStringList{QStringLiteral("c1")});

    LanguageChanged = false;
    // An empty language sets neither LanguageChanged nor the UI language.
    run(QStringLiteral(R"({"command":"CHANGELANG","language":""})"));
    EXPECT_FALSE(LanguageChanged);
    run(QStringLiteral(R"({"command":"CHANGELANG","language":"Italiano"})"));
    EXPECT_TRUE(LanguageChanged);
    EXPECT_EQ(GV_UILanguage, QStringLiteral("Italiano"));
}

TEST_F(CommandsTest, ClipboardFilesNeedCountAndPeer)
{
    // A zero count, or a message without peer, queues nothing and raises nothing.
    run(QStringLiteral(R"({"command":"RECIVECLIPFILE","numfiles":"0","peer":"p1"})"));
    run(QStringLiteral(R"({"command":"RECIVECLIPFILE","numfiles":"1","filename0":"/a",)"
                       R"("idfile0":"1","filesize0":"5"})"));
    EXPECT_EQ(queue.size(), 0u);
    EXPECT_EQ(host.raised, 0);
}

TEST_F(CommandsTest, ClipboardFilesAreQueuedEachWithItsOwnValues)
{
    // Of the four files only indexes 0 and 3 have both an id and a size; both are queued with a
    // single raise for the whole message.
    run(QStringLiteral(
        R"({"command":"RECIVECLIPFILE","numfiles":"4","peer":"p1","operation":"RECEIVE",)"
        R"("filename0":"/a","idfile0":"1","operation0":"SEND","filesize0":"3000000000",)"
        R"("filename1":"/b","idfile1":"2",)"                    // no size: skipped
        R"("filename2":"/c","filesize2":"9",)"                  // no id: skipped
        R"("filename3":"/d","idfile3":"4","filesize3":"7"})")); // the message's operation
    EXPECT_EQ(host.raised, 1);
    ASSERT_EQ(queue.size(), 2u);
    const TFileInQueue first = *queue.find(QStringLiteral("1"));
    EXPECT_EQ(first.Filename(), QStringLiteral("/a"));
    // operation0 overrides the message's operation for file 0 alone.
    EXPECT_EQ(first.TransferOperation(), QStringLiteral("SEND"));
    EXPECT_EQ(first.Size(), 3000000000LL);
    // The peer becomes each entry's control, and clipboard files are queued WAITING with
    // OnClipboard set and started now.
    EXPECT_EQ(first.Control(), QStringLiteral("p1"));
    EXPECT_EQ(first.Status(), QStringLiteral("WAITING"));
    EXPECT_TRUE(first.OnClipboard());
    EXPECT_FALSE(first.DragDropFile());
    EXPECT_TRUE(first.StartedNow());
    const TFileInQueue last = *queue.find(QStringLiteral("4"));
    EXPECT_EQ(last.TransferOperation(), QStringLiteral("RECEIVE"));
    EXPECT_EQ(last.Size(), 7);
}

TEST_F(CommandsTest, ClipboardFileAnnouncedAgainWaitsAgain)
{
    // A finished FILETRANS entry with id 1 exists before the clipboard announces the same id.
    run(FileTrans(QStringLiteral("1"), QStringLiteral("COMPLETED"),
                  QStringLiteral(R"(,"progress":"100")")));
    run(QStringLiteral(R"({"command":"RECIVECLIPFILE","numfiles":"1","peer":"p1",)"
                       R"("filename0":"/a","idfile0":"1","filesize0":"5"})"));
    const TFileInQueue item = *queue.find(QStringLiteral("1"));
    // The entry is reset to WAITING with progress 0 but, unlike a FILETRANS report going back to
    // WAITING, it is not marked as started now.
    EXPECT_EQ(item.Status(), QStringLiteral("WAITING"));
    EXPECT_EQ(item.Progress(), 0);
    EXPECT_FALSE(item.StartedNow());
}

// A file's members are named with its index as QString::number writes it, below numfiles; the
// files are queued in index order whatever the order of their members.
TEST_F(CommandsTest, ClipboardFileMembersAreNamedExactly)
{
    // With numfiles 2 only indexes 0 and 1 count: filename01 and its siblings do not name index 1,
    // "operation1 " with its trailing space is not operation1 so file 1 keeps RECEIVE, and index 2
    // is not below the count. filename0 appears twice and the later "/a2" wins.
    run(QStringLiteral(
        R"({"command":"RECIVECLIPFILE","numfiles":"2","peer":"p1","operation":"RECEIVE",)"
        R"("filename1":"/b","idfile1":"2","filesize1":"8",)"
        R"("filename01":"/x","idfile01":"9","filesize01":"9","operation1 ":"SEND",)"
        R"("filename2":"/y","idfile2":"3","filesize2":"9",)"
        R"("filename0":"/a","idfile0":"1","filesize0":"7","filename0":"/a2"})"));
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue.find(QStringLiteral("1"))->Filename(), QStringLiteral("/a2"));
    EXPECT_EQ(queue.find(QStringLiteral("2"))->Filename(), QStringLiteral("/b"));
    EXPECT_EQ(queue.find(QStringLiteral("2"))->TransferOperation(), QStringLiteral("RECEIVE"));
    EXPECT_FALSE(queue.find(QStringLiteral("9")));
    EXPECT_FALSE(queue.find(QStringLiteral("3")));
    // Index 0's members come last in the text, yet its file is queued first.
    EXPECT_EQ(queue.snapshot().front().Id(), QStringLiteral("1"));
}

TEST_F(CommandsTest, HugeFileCountIsBoundedByTheMessage)
{
    // The count claims 2000000000 files but the message holds one; that one is queued and the
    // window raised once.
    run(QStringLiteral(R"({"command":"RECIVECLIPFILE","numfiles":"2000000000","peer":"p1",)"
                       R"("filename0":"/a","idfile0":"1","filesize0":"5"})"));
    EXPECT_EQ(queue.size(), 1u);
    EXPECT_EQ(host.raised, 1);
}

} // namespace
} // namespace transfermon

namespace transfermon {
namespace {

// Adds a log and resets the clipboard globals that SETCLIP, SETSHCLIP and PREPARECLIPFILE change.
class ClipboardCommandsTest : public CommandsTest
{
protected:
    void TearDown() override
    {
        CommandsTest::TearDown();
        GV_ShareClipboard = true;
        GV_ClipboardPeer.clear();
        GV_FileClipBoardReceived.reset();
        GV_ConnectedIdOnPipe.clear();
        GV_LogsFolder.clear();
    }
    // The pending files as "id|name|size|lastwrite|type".
    static QStringList PendingFiles()
    {
        QStringList files;
        // With no pending list the result is empty.
        if (!GV_FileClipBoardReceived)
            return files;
        for (const TClipoardFileInfo &file : GV_FileClipBoardReceived->Values()) {
            files << QStringList{file.FileId(), file.FileName(), QString::number(file.FileSize()),
                                 file.FileLastWrite(), file.FileType()}
                         .join(u'|');
        }
        return files;
    }
    bool logged(const QString &start)
    {
        const QStringList lines = log.texts();
        // Matches by prefix, so a line may carry more after the expected start, such as the reason
        // after "cannot start".
        return std::any_of(lines.begin(), lines.end(),
                           [&](const QString &line) { return line.startsWith(start); });
    }

    TestLog log;
};

// The start of every PREPARECLIPFILE log line the tests look for.
const QString kPrepare = QStringLiteral("[TFmain.CPipeRemoteDataIn] PREPARECLIPFILE ");

TEST_F(ClipboardCommandsTest, SetClipNeedsAText)
{
    // The JSON-escaped quotes reach the host unescaped; an empty or missing txt is never passed
    // on.
    run(QStringLiteral(R"({"command":"SETCLIP","txt":"remote \"text\""})"));
    run(QStringLiteral(R"({"command":"SETCLIP","txt":""})"));
    run(QStringLiteral(R"({"command":"SETCLIP"})"));
    EXPECT_EQ(host.clipTexts, QStringList{QStringLiteral("remote \"text\"")});
}

TEST_F(ClipboardCommandsTest, SetShClipSwitchesSharingOnlyForOne)
{
    // "0" and "true" both switch sharing off and "1" on; without share the flag stays as it was
    // and nothing is logged. A logged line is the prefix, two spaces, the state and a trailing
    // space.
    const struct
    {
        const char *line;
        bool before;
        bool after;
        const char *logLine; // empty: none
    } cases[] = {
        {R"({"command":"SETSHCLIP","share":"0"})", true, false, "  GC_SETSHCLIP FALSE "},
        {R"({"command":"SETSHCLIP","share":"true"})", true, false, "  GC_SETSHCLIP FALSE "},
        {R"({"command":"SETSHCLIP","share":"1"})", false, true, "  GC_SETSHCLIP TRUE "},
        {R"({"command":"SETSHCLIP"})", false, false, ""},
        {R"({"command":"SETSHCLIP"})", true, true, ""},
    };
    for (const auto &c : cases) {
        GV_ShareClipboard = c.before;
        const qsizetype before = log.texts().size();
        run(QString::fromUtf8(c.line));
        EXPECT_EQ(GV_ShareClipboard.load(), c.after) << c.line;
        const QStringList lines = log.texts().mid(before);
        EXPECT_EQ(lines, *c.logLine ? QStringList{QStringLiteral("[TFmain.CPipeRemoteDataIn]") +
                                                  QString::fromLatin1(c.logLine)}
                                    : QStringList())
            << c.line;
    }
}

TEST_F(ClipboardCommandsTest, PrepareClipFileKeepsTheFilesAndStartsTheAgent)
{
    // The trailing slash is kept; the folder goes to the agent wrapped in spaces as its last
    // argument.
    GV_LogsFolder = QStringLiteral("/var/lib/CorvaneRemote/Logs/");
    // utilspath arrives in quotes, which are stripped before the start, leaving "/opt/clip
    // agent/agent" with its inner space.
    run(QStringLiteral(
        R"({"command":"PREPARECLIPFILE","utilspath":"\"/opt/clip agent/agent\"",)"
        R"("peer":"peer \"one\"","files":[)"
        R"({"idfile":"1","filename":"C:\\a.txt","lastWRite":"w1","type":"F","filesize":"10"},)"
        R"({"idfile":"2","filename":"C:\\empty.txt","filesize":"0"},)"
        R"({"idfile":"","filename":"C:\\noid.txt","filesize":"5"},)"
        R"({"idfile":"3","filename":"/big.iso","filesize":"3000000000"}]})"));
    EXPECT_EQ(GV_ClipboardPeer, QStringLiteral("peer \"one\""));
    ASSERT_TRUE(GV_FileClipBoardReceived);
    EXPECT_EQ(GV_FileClipBoardReceived->PeerID(), QStringLiteral("peer \"one\""));
    // The size-0 file and the one with an empty id are left out and logged; file 3 has no
    // lastWRite or type, which read as empty, and its size above 32 bits is kept.
    EXPECT_EQ(PendingFiles(), (QStringList{QStringLiteral("1|C:\\a.txt|10|w1|F"),
                                           QStringLiteral("3|/big.iso|3000000000||")}));
    EXPECT_TRUE(logged(kPrepare + QStringLiteral("file C:\\empty.txt of size 0 left out")));
    EXPECT_TRUE(logged(kPrepare + QStringLiteral("file C:\\noid.txt of size 5 left out")));
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("start /opt/clip agent/agent")});
    // The agent is given this process's id, the peer as received, "1" and the logs folder.
    EXPECT_EQ(host.agentArguments,
              (QStringList{QString::number(GV_ProcessID), QStringLiteral("peer \"one\""),
                           QStringLiteral("1"), QStringLiteral(" /var/lib/CorvaneRemote/Logs/ ")}));
}

TEST_F(ClipboardCommandsTest, PrepareClipFileWithoutItsMembersStartsNothing)
{
    GV_FileClipBoardReceived = std::make_unique<TFileClipBoardReceived>(QStringLiteral("old"));
    GV_ClipboardPeer = QStringLiteral("old");
    // Cases run in order on shared state: the first, without files, leaves the peer "old"; the
    // second takes peer "p" before it is ignored for lacking utilspath; the third, with an empty
    // utilspath and no peer, leaves "p".
    const struct
    {
        const char *line;
        const char *logLine;
        const char *peerAfter;
    } cases[] = {
        {R"({"command":"PREPARECLIPFILE","utilspath":"/a","peer":"p"})",
         "without its file list (files): ignored", "old"},
        {R"({"command":"PREPARECLIPFILE","peer":"p","files":[{"idfile":"1","filesize":"1"}]})",
         "without the clipboard agent's path (utilspath): ignored", "p"},
        {R"({"command":"PREPARECLIPFILE","utilspath":"","files":[]})",
         "without the clipboard agent's path (utilspath): ignored", "p"},
    };
    for (const auto &c : cases) {
        run(QString::fromUtf8(c.line));
        EXPECT_TRUE(logged(kPrepare + QString::fromUtf8(c.logLine))) << c.line;
        EXPECT_EQ(GV_ClipboardPeer, QString::fromUtf8(c.peerAfter)) << c.line;
    }
    // No case starts the agent, and the pending list stays that of peer "old".
    EXPECT_TRUE(host.calls.isEmpty());
    ASSERT_TRUE(GV_FileClipBoardReceived);
    EXPECT_EQ(GV_FileClipBoardReceived->PeerID(), QStringLiteral("old"));
}

TEST_F(ClipboardCommandsTest, PrepareClipFileWithNoFilesStillStartsTheAgent)
{
    GV_FileClipBoardReceived = std::make_unique<TFileClipBoardReceived>(QStringLiteral("old"));
    // An empty array and a string both count as a list with no files: the agent still starts and
    // the pending list of "old" is kept.
    for (const char *files : {"[]", R"("not an array")"}) {
        host.calls.clear();
        run(QStringLiteral(R"({"command":"PREPARECLIPFILE","utilspath":"/a","files":%1})")
                .arg(QLatin1String(files)));
        EXPECT_EQ(host.calls, QStringList{QStringLiteral("start /a")}) << files;
        ASSERT_TRUE(GV_FileClipBoardReceived) << files;
        EXPECT_EQ(GV_FileClipBoardReceived->PeerID(), QStringLiteral("old")) << files;
    }
}

TEST_F(ClipboardCommandsTest, PrepareClipFileStopsRunningAgentsFirst)
{
    // A connection of type Viewer is not a clipboard agent, so the first run starts without CLOSE.
    GF_AddNewClientConnected(GV_ConnectedIdOnPipe, QStringLiteral("p"), 3,
                             QStringLiteral("Viewer"));
    const QString line = QStringLiteral(
        R"({"command":"PREPARECLIPFILE","utilspath":"/a","files":[{"idfile":"1","filesize":"1"}]})");
    run(line);
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("start /a")});
    // Once p also has a ClipAgent connection, the same command stops it before starting again.
    GF_AddNewClientConnected(GV_ConnectedIdOnPipe, QStringLiteral("p"), 4,
                             QStringLiteral("ClipAgent"));
    host.calls.clear();
    run(line);
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("CLOSE"), QStringLiteral("start /a")}));
}

TEST_F(ClipboardCommandsTest, AFailedStartDropsTheFiles)
{
    // The fake start returns ENOENT, so the start fails.
    host.startResult = ENOENT;
    run(QStringLiteral(R"({"command":"PREPARECLIPFILE","utilspath":"/no/agent","peer":"p",)"
                       R"("files":[{"idfile":"1","filesize":"1"}]})"));
    // The pending files are dropped, and the log line begins with the failing path, the reason
    // following.
    EXPECT_FALSE(GV_FileClipBoardReceived);
    EXPECT_TRUE(logged(kPrepare + QStringLiteral("cannot start the clipboard agent /no/agent: ")));
}

} // namespace
} // namespace transfermon
