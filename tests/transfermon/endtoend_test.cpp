// The transfer monitor as the master sees it: the real program over the real pipe.
#include "support/fakemaster.h"
#include "support/fakewindowmanager.h"
#include "support/qtprinters.h"
#include "support/xvfbdisplay.h"

#include <gtest/gtest.h>

namespace {

// Builds one FILETRANS line for a RECEIVE of 4096 bytes at progress 0. The id fills both idfile
// and the file name. extra is pasted just before the closing brace, so it must start with a comma
// to keep the JSON valid.
QString FileTrans(const QString &id, const QString &status, const QString &extra = {})
{
    return QStringLiteral(R"({"command":"FILETRANS","idfile":"%1","filename":"/nowhere/%1.bin",)"
                          R"("progress":"0","control":"c1","operation":"RECEIVE",)"
                          R"("status":"%2","filesize":"4096")")
               .arg(id, status) +
           extra + QStringLiteral("}");
}

// Each test owns one fake master, which listens on the pipe, starts the program, and reads its
// lines, log and output.
class TransfermonEndToEnd : public ::testing::Test
{
protected:
    // Starts the program and reads its announcement.
    void startProgram(const QStringList &switches)
    {
        // Listening comes first because the started program connects at once. Waiting for the
        // connection before reading makes the first message read the program's opening one, which
        // must name WHOIAM and the client type CLIXFR.
        ASSERT_TRUE(master.listen()) << master.error().toStdString();
        ASSERT_TRUE(master.start(TransfermonBin(), switches));
        ASSERT_TRUE(master.waitForConnection()) << master.programOutput().toStdString();
        const auto hello = master.readMessage();
        ASSERT_TRUE(hello);
        EXPECT_EQ(hello->value(QStringLiteral("$.command")), QStringLiteral("WHOIAM"));
        EXPECT_EQ(hello->value(QStringLiteral("$.clienttype")), QStringLiteral("CLIXFR"));
    }

    void quitAndExpectCleanEnd()
    {
        // A clean end is QUIT followed by a normal exit with code 0. The program's output is
        // printed when the exit does not come.
        ASSERT_TRUE(master.sendLine(QStringLiteral(R"({"command":"QUIT"})")));
        ASSERT_TRUE(master.waitForExit()) << master.programOutput().toStdString();
        EXPECT_FALSE(master.crashed());
        EXPECT_EQ(master.exitCode(), 0);
    }

    FakeMaster master;
};

TEST_F(TransfermonEndToEnd, AnnouncesItselfFirstAndQuitsCleanlyWithTheLogDrained)
{
    startProgram({});
    // Written just before QUIT: it reaches the file only if the end drains the log.
    ASSERT_TRUE(master.sendLine(QStringLiteral(R"({"command":"DEBUGMODE","state":"0"})")));
    quitAndExpectCleanEnd();
    EXPECT_TRUE(master.logText().contains(QStringLiteral("DEBUG MODE OFF")));
}

TEST_F(TransfermonEndToEnd, DebugModeSwitchesDebugLinesAndIsAlwaysLogged)
{
    startProgram({});
    // Turning debug on is always logged. Waiting for that line makes sure the mode is on before
    // the next report arrives.
    master.sendLine(QStringLiteral(R"({"command":"DEBUGMODE","state":"1"})"));
    ASSERT_TRUE(master.waitForLog(QStringLiteral("DEBUG MODE ON")));
    // A status outside the table is a debug line (once for each change of the word).
    master.sendLine(FileTrans(QStringLiteral("u1"), QStringLiteral("PAUSED")));
    EXPECT_TRUE(master.waitForLog(QStringLiteral("[TFmain.UpdateRow]")));
    master.sendLine(QStringLiteral(R"({"command":"DEBUGMODE","state":"0"})"));
    EXPECT_TRUE(master.waitForLog(QStringLiteral("DEBUG MODE OFF")));
    quitAndExpectCleanEnd();
}

TEST_F(TransfermonEndToEnd, GarbageAndUnknownCommandsLeaveItRunning)
{
    startProgram({QStringLiteral("-debug=1")});
    // Each line is bad in its own way: not JSON, a JSON array, no command, an unknown command,
    // quit in lower case, unparsable numbers with a negative progress, and a huge file count.
    // Lower-case quit must not end the program, since the program is expected to still be running
    // afterwards.
    ASSERT_TRUE(master.sendLines({
        QStringLiteral("this is no JSON"),
        QStringLiteral("[1,2,3]"),
        QStringLiteral(R"({"nocommand":"1"})"),
        QStringLiteral(R"({"command":"NOSUCH","idfile":"1"})"),
        QStringLiteral(R"({"command":"quit"})"),
        QStringLiteral(R"({"command":"FILETRANS","idfile":"x","filesize":"not a number",)"
                       R"("progress":"-7","status":"TRANSFERING"})"),
        QStringLiteral(R"({"command":"RECIVECLIPFILE","numfiles":"2000000000","peer":"p"})"),
    }));
    // At least one bad line leaves the CPipeRemoteDataIn entry in the log. The DEBUGMODE line sent
    // after all of them is still handled, so reading went on past them.
    ASSERT_TRUE(master.waitForLog(QStringLiteral("[TFmain.CPipeRemoteDataIn] EX")));
    master.sendLine(QStringLiteral(R"({"command":"DEBUGMODE","state":"0"})"));
    ASSERT_TRUE(master.waitForLog(QStringLiteral("DEBUG MODE OFF")));
    EXPECT_EQ(master.process().state(), QProcess::Running);
    quitAndExpectCleanEnd();
}

// With a real X server: the window itself.
class TransfermonWindowEndToEnd : public TransfermonEndToEnd
{
protected:
    void SetUp() override
    {
        // Skips when the X tools are missing. No window manager runs here, so the program meets a
        // bare 1280 by 800 screen. The display's environment is handed to the master before any
        // program is started.
        if (!XvfbDisplay::toolsAvailable()) {
            GTEST_SKIP() << "Xvfb, xdotool, xwininfo or dbus-daemon missing";
        }
        ASSERT_TRUE(x.start(1280, 800)) << x.error().toStdString();
        for (const auto &[name, value] : x.programEnvironment()) {
            master.setEnvironment(name, value);
        }
    }

    XvfbDisplay x;
};

TEST_F(TransfermonWindowEndToEnd, NewWaitingTransferShowsTheWindowAtTheTopRight)
{
    startProgram({});
    // The window stays hidden after the announcement, and a new WAITING transfer is what shows it.
    EXPECT_FALSE(x.hasVisibleWindow(QStringLiteral("transfermon")));
    master.sendLine(FileTrans(QStringLiteral("12"), QStringLiteral("WAITING")));
    const auto window = x.waitForVisibleWindow(QStringLiteral("transfermon"), 20000);
    ASSERT_TRUE(window) << master.programOutput().toStdString();
    const auto geometry = x.geometry(*window);
    ASSERT_TRUE(geometry);
    EXPECT_EQ(geometry->size(), QSize(300, 320));
    // With no window manager and no panel, the window lands at x = 1280 - 300 = 980 and y = 0.
    EXPECT_EQ(geometry->topLeft(), QPoint(1280 - 300, 0));
    master.sendLine(QStringLiteral(R"({"command":"HIDEAPP"})"));
    EXPECT_TRUE(PumpUntil([&] { return !x.hasVisibleWindow(QStringLiteral("transfermon")); }));
    quitAndExpectCleanEnd();
}

// Showing the window again keeps its one X11 window: the taskbar entry, the place the window
// manager gave it and a handle sent earlier stay valid.
TEST_F(TransfermonWindowEndToEnd, ShowingAgainKeepsTheSameWindow)
{
    const QString monitor = QStringLiteral("transfermon");
    startProgram({});
    master.sendLine(QStringLiteral(R"({"command":"SHOWAPP"})"));
    const auto first = x.waitForVisibleWindow(monitor, 20000);
    ASSERT_TRUE(first) << master.programOutput().toStdString();
    // There are two hide-and-show rounds, each compared with the id from the first show. The round
    // number goes into any failure.
    for (int round = 1; round <= 2; ++round) {
        master.sendLine(QStringLiteral(R"({"command":"HIDEAPP"})"));
        ASSERT_TRUE(PumpUntil([&] { return !x.hasVisibleWindow(monitor); })) << round;
        master.sendLine(QStringLiteral(R"({"command":"SHOWAPP"})"));
        const auto again = x.waitForVisibleWindow(monitor, 20000);
        ASSERT_TRUE(again) << round;
        EXPECT_EQ(*again, *first) << round;
    }
    quitAndExpectCleanEnd();
}

// Without a window manager, or with only the announcement of one that has ended, the window is
// raised and given the focus directly.
class TransfermonWithoutWindowManager : public TransfermonWindowEndToEnd,
                                        public ::testing::WithParamInterface<bool>
{};

TEST_P(TransfermonWithoutWindowManager, ShowingGivesTheWindowTheFocus)
{
    FakeWindowManager ended;
    // When the parameter is true, a fake manager starts and quits but leaves its announcement on
    // the display. When it is false, no manager ever starts.
    if (GetParam()) {
        ASSERT_TRUE(ended.start(x.display())) << ended.error().toStdString();
        ended.quitLeavingItsAnnouncement();
    }
    startProgram({});
    master.sendLine(QStringLiteral(R"({"command":"SHOWAPP"})"));
    const auto window = x.waitForVisibleWindow(QStringLiteral("transfermon"), 20000);
    ASSERT_TRUE(window);
    // In either case the window itself must end up focused. On failure, the message names the
    // focused window, or none.
    EXPECT_TRUE(PumpUntil([&] { return x.focusedWindow() == window; }))
        << x.focusedWindow().value_or(QStringLiteral("none")).toStdString();
    quitAndExpectCleanEnd();
}

INSTANTIATE_TEST_SUITE_P(Desktops, TransfermonWithoutWindowManager, ::testing::Bool(),
                         [](const auto &info) {
                             return std::string(info.param ? "EndedManagerLeftItsAnnouncement"
                                                           : "NoManager");
                         });

TEST_F(TransfermonWindowEndToEnd, WithAWindowManagerShowingAsksItToActivateTheWindow)
{
    FakeWindowManager manager;
    // This manager keeps running and records the activation requests it receives.
    ASSERT_TRUE(manager.start(x.display())) << manager.error().toStdString();
    startProgram({});
    master.sendLine(QStringLiteral(R"({"command":"SHOWAPP"})"));
    const auto window = x.waitForVisibleWindow(QStringLiteral("transfermon"), 20000);
    ASSERT_TRUE(window);
    // Asked as for a user's action (source 2, as a pager asks), which focus-stealing
    // prevention lets through.
    EXPECT_TRUE(PumpUntil([&] {
        for (const auto &request : manager.activationRequests()) {
            // The request's window number is compared, as decimal text, with the display's id for
            // the window.
            if (QString::number(request.window) == *window && request.source == 2) {
                return true;
            }
        }
        return false;
    }));
    quitAndExpectCleanEnd();
}

TEST_F(TransfermonWindowEndToEnd, StopAfterALostPipeReconnectsAnnouncingItselfFirst)
{
    startProgram({});
    // A drag-and-drop transfer under way, with the extra keys added to the base line.
    master.sendLine(FileTrans(QStringLiteral("dd1"), QStringLiteral("TRANSFERING"),
                              QStringLiteral(R"(,"progress":"30","DragDropFile":"1")")));
    const auto window = x.waitForVisibleWindow(QStringLiteral("transfermon"), 20000);
    ASSERT_TRUE(window);
    const auto geometry = x.geometry(*window);
    ASSERT_TRUE(geometry);

    // The current connection is noted so that the reconnect can be told apart from it.
    const int first = master.currentConnection();
    master.closePipe();
    ASSERT_TRUE(master.waitForDisconnect());

    // The stop button sits at the right end of the top row's name strip (the row may need a
    // refresh to appear, so click until the program reacts).
    const QPoint stop = geometry->topLeft() + QPoint(1 + 298 - 7 - 10, 30 + 5 + 10);
    // With the pipe gone, a click on stop has to open a new connection. The first line on it is
    // WHOIAM, and only after that comes ABORTDDF naming dd1.
    ASSERT_TRUE(PumpUntil(
        [&] {
            x.click(stop.x(), stop.y());
            return !master.pendingLines().isEmpty();
        },
        FakeMaster::kWaitMs));
    const auto hello = master.nextLine();
    ASSERT_TRUE(hello);
    EXPECT_NE(hello->connection, first);
    EXPECT_TRUE(hello->text.contains(QStringLiteral("WHOIAM")));
    const auto abort = master.readCommand(QStringLiteral("ABORTDDF"));
    ASSERT_TRUE(abort);
    EXPECT_EQ(abort->value(QStringLiteral("$.idfile")), QStringLiteral("dd1"));
    quitAndExpectCleanEnd();
}

} // namespace
