// The start-up and end that every program shares, as the master and the desktop session see
// them: the real programs over the real pipe.
#include "frame/endsignals.h"
#include "support/fakemaster.h"
#include "support/silentbus.h"
#include "support/xvfbdisplay.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <gtest/gtest.h>
#include <iterator>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <ostream>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/types.h>

namespace {

struct Program
{
    const char *name;
    QString (*path)();
    // A line from the master that the program answers with one log line (written with
    // -debug=1), and that line.
    const char *loggedLine;
    const char *logged;
    // A line from the master that the program answers over the pipe, and the answer's command;
    // none where the program answers nothing over the pipe.
    const char *request;
    const char *reply;
    // Its debug line once connected to the master.
    const char *connected;
};

const Program kTransfermon{
    "transfermon", &TransfermonBin, R"({"command":"DEBUGMODE","state":"1"})", "DEBUG MODE ON",
    nullptr,       nullptr,         "[TFMain.ConnectToMasterPipe] Connected "};
const Program kTalkpane{"talkpane",
                        &TalkpaneBin,
                        R"({"command":"RECEIVECHATMSG","msgtopeer":{}})",
                        "RECEIVECHATMSG without SenderPeer dropped",
                        R"({"command":"WAKEUP"})",
                        "WAKEUPME",
                        "[TFMain.ConnectToMasterPipe] Connected "};
const Program kTrayagent{"trayagent",
                         &TrayagentBin,
                         R"({"command":"DEBUGMODE","state":"1"})",
                         "DEBUG MODE ON",
                         R"({"command":"COMMANDLINE"})",
                         "COMMANDLINE",
                         "[TFmain.ConnectToMasterPipe()] Connected "};
const Program kInvitedesk{"invitedesk",
                          &InvitedeskBin,
                          R"({"command":"INVITELIST","invites":[]})",
                          "[TFmain.PipeClientInboxDataIn] found 0",
                          R"({"command":"INVITELIST","invites":[]})",
                          "WAKEUPME",
                          "[TFMain.ConnectToMasterPipe] connected "};

const auto kAllPrograms = ::testing::Values(&kTransfermon, &kTalkpane, &kTrayagent, &kInvitedesk);
const auto ProgramName = [](const auto &info) { return std::string(info.param->name); };

// Starts the program against the master and reads its announcement.
void StartAndHello(FakeMaster &master, const Program &program)
{
    ASSERT_TRUE(master.listen()) << master.error().toStdString();
    ASSERT_TRUE(master.start(program.path()));
    ASSERT_TRUE(master.readCommand(QStringLiteral("WHOIAM")))
        << master.programOutput().toStdString();
}

struct SignalCase
{
    const Program *program;
    int signal;
    int lines;
    friend void PrintTo(const SignalCase &c, std::ostream *os)
    {
        *os << c.program->name << " signal " << c.signal;
    }
};

class EndSignal : public ::testing::TestWithParam<SignalCase>
{};

// A desktop session ends its programs with a signal: the program ends as after the master's
// QUIT, with exit code 0 and every line it had queued for its log written.
TEST_P(EndSignal, EndsInOrderKeepingEveryLogLine)
{
    const SignalCase &c = GetParam();
    FakeMaster master;
    StartAndHello(master, *c.program);
    const QByteArray line = QByteArray(c.program->loggedLine) + "\r\n";
    // One write; it returns once the program has read all of it, so every line is handled
    // before the signal is (both go through the program's event loop). Generous: a sanitizer
    // build handles the lines slowly.
    ASSERT_TRUE(master.sendPieces({line.repeated(c.lines)}, 5 * FakeMaster::kWaitMs))
        << master.error().toStdString();
    ASSERT_EQ(::kill(pid_t(master.programPid()), c.signal), 0);
    ASSERT_TRUE(master.waitForExit()) << master.programOutput().toStdString();
    EXPECT_FALSE(master.crashed());
    EXPECT_EQ(master.exitCode(), 0);
    EXPECT_EQ(master.logText().count(QString::fromUtf8(c.program->logged)), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Programs, EndSignal,
                         ::testing::Values(SignalCase{&kTransfermon, SIGTERM, 20000},
                                           SignalCase{&kTransfermon, SIGINT, 100},
                                           SignalCase{&kTransfermon, SIGHUP, 100},
                                           SignalCase{&kTalkpane, SIGTERM, 20000},
                                           SignalCase{&kTalkpane, SIGINT, 100},
                                           SignalCase{&kTalkpane, SIGHUP, 100}),
                         [](const auto &info) {
                             return std::string(info.param.program->name) + "_" +
                                    frame::EndSignals::name(info.param.signal).toStdString();
                         });

// The processes whose environment holds the text (other users' are not readable).
QList<qint64> ProcessesWithEnvironment(const QByteArray &text)
{
    QList<qint64> found;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        QFile environ(QStringLiteral("/proc/%1/environ").arg(entry));
        if (isPid && environ.open(QIODevice::ReadOnly) && environ.readAll().contains(text))
            found << pid;
    }
    return found;
}

// A program on a private X display, as on a desktop (with the display's session bus unless the
// test changes it).
class OnDisplay : public ::testing::TestWithParam<const Program *>
{
protected:
    void SetUp() override
    {
        if (!XvfbDisplay::toolsAvailable())
            GTEST_SKIP() << "Xvfb, xdotool, xwininfo or dbus-daemon missing";
        ASSERT_TRUE(x.start()) << x.error().toStdString();
        for (const auto &[name, value] : x.programEnvironment())
            master.setEnvironment(name, value);
    }

    XvfbDisplay x;
    FakeMaster master;
};

class NoSessionBus : public OnDisplay
{};

// On a display with no session bus the program must not get one launched for it (the D-Bus
// library would start a daemon that outlives the program): nothing started with the program's
// environment is left once it has ended.
TEST_P(NoSessionBus, LeavesNoProcessBehind)
{
    const Program &program = *GetParam();
    master.unsetEnvironment(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    master.unsetEnvironment(QStringLiteral("XDG_RUNTIME_DIR"));
    const QByteArray mark = "CORVANE_TEST_MARK=" + QUuid::createUuid().toByteArray();
    master.setEnvironment(QString::fromLatin1(mark.split('=').first()),
                          QString::fromLatin1(mark.split('=').last()));
    StartAndHello(master, program);
    // A transfer moves the taskbar progress, which goes over the session bus where there is one.
    master.sendLine(QStringLiteral(
        R"({"command":"FILETRANS","idfile":"1","filename":"/nowhere/1.bin","progress":"40",)"
        R"("control":"c1","operation":"RECEIVE","status":"TRANSFERING","filesize":"4096"})"));
    master.sendLine(QString::fromUtf8(program.loggedLine));
    ASSERT_TRUE(master.waitForLog(QString::fromUtf8(program.logged)))
        << master.programOutput().toStdString();
    ASSERT_EQ(::kill(pid_t(master.programPid()), SIGTERM), 0);
    ASSERT_TRUE(master.waitForExit()) << master.programOutput().toStdString();

    const QList<qint64> left = ProcessesWithEnvironment(mark);
    for (const qint64 pid : left)
        ::kill(pid_t(pid), SIGKILL);
    EXPECT_TRUE(left.isEmpty()) << left.size() << " process(es) left behind";
}

INSTANTIATE_TEST_SUITE_P(Programs, NoSessionBus, ::testing::Values(&kTransfermon, &kTalkpane),
                         ProgramName);

class SilentSessionBus : public OnDisplay
{};

// A session bus whose server takes the connection and never answers must not hold up the start:
// the program runs without it and answers the master at once.
TEST_P(SilentSessionBus, ProgramStartsAndAnswersWithoutIt)
{
    const Program &program = *GetParam();
    const SilentBus bus;
    ASSERT_TRUE(bus.isListening());
    master.setEnvironment(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                          QString::fromUtf8(bus.address()));
    ASSERT_TRUE(master.listen()) << master.error().toStdString();
    ASSERT_TRUE(master.start(program.path(), {QStringLiteral("-debug=1")}));
    // Generous deadlines; a program waiting on the bus waits for minutes.
    ASSERT_TRUE(master.readCommand(QStringLiteral("WHOIAM")))
        << master.programOutput().toStdString();
    ASSERT_TRUE(master.sendLine(QString::fromUtf8(program.loggedLine)));
    EXPECT_TRUE(master.waitForLog(QString::fromUtf8(program.logged)))
        << master.logText().toStdString();
    if (program.request) {
        ASSERT_TRUE(master.sendLine(QString::fromUtf8(program.request)));
        EXPECT_TRUE(master.readCommand(QString::fromUtf8(program.reply)))
            << master.programOutput().toStdString();
    }
    EXPECT_EQ(master.logText().count(QStringLiteral("session bus not usable")), 1)
        << master.logText().toStdString();
    ASSERT_EQ(::kill(pid_t(master.programPid()), SIGTERM), 0);
    ASSERT_TRUE(master.waitForExit()) << master.programOutput().toStdString();
    EXPECT_EQ(master.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Programs, SilentSessionBus, kAllPrograms, ProgramName);

class MasterEnd : public ::testing::TestWithParam<const Program *>
{};

// The master's pipe is named after its pid, so a program whose master has died can never reach
// another one: it ends with it, in order (exit code 0, its log complete with the line saying
// why).
TEST_P(MasterEnd, ProgramEndsInOrderWithIt)
{
    const Program &program = *GetParam();
    FakeMaster master;
    ASSERT_TRUE(master.listenInOwnProcess()) << master.error().toStdString();
    ASSERT_TRUE(master.start(program.path(), {QStringLiteral("-debug=1")}));
    ASSERT_TRUE(master.readCommand(QStringLiteral("WHOIAM")))
        << master.programOutput().toStdString();
    ASSERT_TRUE(master.killMaster());
    ASSERT_TRUE(master.waitForExit()) << master.programOutput().toStdString();
    EXPECT_FALSE(master.crashed());
    EXPECT_EQ(master.exitCode(), 0);
    const QString log = master.logText();
    const QString ended = QStringLiteral("master process %1 ended").arg(master.masterPid());
    EXPECT_EQ(log.count(ended), 1) << log.toStdString();
    const qsizetype connected = log.indexOf(QString::fromUtf8(program.connected));
    EXPECT_GE(connected, 0) << log.toStdString();
    EXPECT_LT(connected, log.indexOf(ended));
}

INSTANTIATE_TEST_SUITE_P(Programs, MasterEnd, kAllPrograms, ProgramName);

// In the program's process before it runs: pidfd_open fails as on a kernel without it.
void RefusePidfdOpen()
{
    static sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_pidfd_open, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    static sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
    ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program);
}

// Where the system cannot watch a process, the program says so once and runs as before.
TEST(MasterEndUnwatchable, ProgramRunsAsBefore)
{
    FakeMaster master;
    master.setProgramSetup(&RefusePidfdOpen);
    ASSERT_TRUE(master.listen()) << master.error().toStdString();
    ASSERT_TRUE(master.start(kTransfermon.path(), {QStringLiteral("-debug=1")}));
    ASSERT_TRUE(master.readCommand(QStringLiteral("WHOIAM")))
        << master.programOutput().toStdString();
    ASSERT_TRUE(master.sendLine(QString::fromUtf8(kTransfermon.loggedLine)));
    ASSERT_TRUE(master.waitForLog(QString::fromUtf8(kTransfermon.logged)));
    ASSERT_EQ(::kill(pid_t(master.programPid()), SIGTERM), 0);
    ASSERT_TRUE(master.waitForExit()) << master.programOutput().toStdString();
    EXPECT_EQ(master.exitCode(), 0);
    const QString cannot =
        QStringLiteral("cannot watch master process %1: pidfd_open: ").arg(master.masterPid());
    EXPECT_EQ(master.logText().count(cannot), 1) << master.logText().toStdString();
}

} // namespace
