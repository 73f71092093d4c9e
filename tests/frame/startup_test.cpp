/*
 * Tests the frame startup steps, each against process-wide state: reading switches from a command
 * line, naming the logs folder, deriving folders from the PROGRAMDATA environment variable,
 * defaulting the UI language, choosing the Qt platform, and writing the startup log and its gate.
 * Tests that change GV_ globals or environment variables put them back through ScopedEnv,
 * ScopedLogGlobals or by hand, so later tests start from the defaults.
 */
#include "foundation/globalvars.h"
#include "foundation/processfunctions.h"
#include "foundation/writelog.h"
#include "frame/framevars.h"
#include "frame/startup.h"
#include "support/logfiles.h"
#include "support/scopedenv.h"

#include <QDir>
#include <QTemporaryDir>

#include <array>
#include <gtest/gtest.h>

namespace {

// Starting values differ from every expected result, so a field that ReadSwitchesFrom leaves
// untouched fails the comparison instead of passing by chance.
struct SwitchValues
{
    std::int32_t pid = -1;
    QString name = QStringLiteral("unset");
    bool debug = true;
    // The switch table also accepts an atomic flag as a target, alongside int, string and bool
    // fields.
    std::atomic<bool> share{true};
};

// One command line and the four values expected after reading it; an absent or unreadable switch
// is expected to give 0, an empty name or false.
struct SwitchCase
{
    const char *name;
    const char *commandLine;
    std::int32_t pid;
    const char *appName;
    bool debug;
    bool share;
};

class Switches : public ::testing::TestWithParam<SwitchCase>
{};

TEST_P(Switches, EveryEntryOfTheTableIsSetEvenWhenAbsent)
{
    const SwitchCase &c = GetParam();
    SwitchValues v;
    // Each entry binds a switch name to the field it writes, so one call fills all four fields.
    const std::array<frame::Switch, 4> table{{
        {QStringLiteral("pid"), &v.pid},
        {QStringLiteral("name"), &v.name},
        {QStringLiteral("debug"), &v.debug},
        {QStringLiteral("shareclipboard"), &v.share},
    }};
    frame::ReadSwitchesFrom(QString::fromUtf8(c.commandLine), table);
    EXPECT_EQ(v.pid, c.pid);
    EXPECT_EQ(v.name, QString::fromUtf8(c.appName));
    EXPECT_EQ(v.debug, c.debug);
    EXPECT_EQ(v.share.load(), c.share);
}

// The cases show the reading rules: a value runs up to the next switch, spaces included ("Alpha
// Beta"); a negative or non-numeric pid gives 0; "1" turns a flag on while "true" and "yes" leave
// it false; quotes around a name are removed.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, Switches,
    ::testing::Values(
        SwitchCase{"AllGiven",
                   "/opt/tm/transfermon -pid=1234 -name=Alpha Beta -debug=1 "
                   "-shareclipboard=1",
                   1234, "Alpha Beta", true, true},
        SwitchCase{"NoneGiven", "/opt/tm/transfermon", 0, "", false, false},
        SwitchCase{"PidNotANumber", "transfermon -pid=abc", 0, "", false, false},
        SwitchCase{"NegativePidReadsEmpty", "transfermon -pid=-5", 0, "", false, false},
        SwitchCase{"OnlyOneIsTrue", "transfermon -debug=true -shareclipboard=yes", 0, "", false,
                   false},
        SwitchCase{"QuotedName", "transfermon -name=\"A B\"", 0, "A B", false, false}),
    [](const auto &info) { return std::string(info.param.name); });

// Without multi-user the session is ignored. With it, the session is appended zero-padded to three
// digits, so 2 gives 002 and 0 gives 000, while 12345 keeps all five digits.
TEST(LogsFolder, MultiUserAddsTheSessionWithAtLeastThreeDigits)
{
    const QString data = QStringLiteral("/var/lib/CorvaneRemote/");
    EXPECT_EQ(frame::LogsFolderFor(data, false, 2), data + "Logs/");
    EXPECT_EQ(frame::LogsFolderFor(data, true, 2), data + "Logs/002/");
    EXPECT_EQ(frame::LogsFolderFor(data, true, 0), data + "Logs/000/");
    EXPECT_EQ(frame::LogsFolderFor(data, true, 12345), data + "Logs/12345/");
}

TEST(Folders, FollowTheCommonDataFolder)
{
    QTemporaryDir dir;
    // The value ends in a slash, and the expected folders have exactly one slash before
    // CorvaneRemote.
    ScopedEnv programData("PROGRAMDATA", (dir.path() + "/").toUtf8());
    GV_MultiUser = true;
    GV_SessionID = 7;
    // Session 7 in multi-user mode is expected to give the Logs/007/ subfolder.
    frame::FillFolders();
    // Reset before the checks so a failing expectation cannot leave multi-user mode on for later
    // tests; GV_SessionID stays at 7.
    GV_MultiUser = false;
    EXPECT_EQ(GV_AppDataFolder, dir.path() + "/CorvaneRemote/");
    EXPECT_EQ(GV_LogsFolder, dir.path() + "/CorvaneRemote/Logs/007/");
    EXPECT_EQ(GV_LangFolder, dir.path() + "/CorvaneRemote/Lang/");
}

TEST(UILanguage, EmptyBecomesEnglish)
{
    GV_UILanguage.clear();
    // Only an empty language is filled in; a language already set, such as Italian, is kept.
    frame::DefaultUILanguage();
    EXPECT_EQ(GV_UILanguage, QStringLiteral("English"));
    GV_UILanguage = QStringLiteral("Italian");
    frame::DefaultUILanguage();
    EXPECT_EQ(GV_UILanguage, QStringLiteral("Italian"));
}

// A nullopt display or platform leaves that variable unset for the case. chosen is what
// QT_QPA_PLATFORM holds afterwards; qgetenv gives an empty array for an unset variable.
struct PlatformCase
{
    const char *name;
    std::optional<QByteArray> display;
    std::optional<QByteArray> platform;
    QByteArray chosen;
};

class Platform : public ::testing::TestWithParam<PlatformCase>
{};

TEST_P(Platform, XcbOnlyWhenADisplayIsThereAndNothingWasChosen)
{
    const PlatformCase &c = GetParam();
    ScopedEnv display("DISPLAY", c.display);
    ScopedEnv platform("QT_QPA_PLATFORM", c.platform);
    frame::SelectPlatform();
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), c.chosen);
}

// xcb is set only when DISPLAY exists and no platform was given. An explicit offscreen is kept,
// and without a display the variable stays unset.
INSTANTIATE_TEST_SUITE_P(
    Environments, Platform,
    ::testing::Values(PlatformCase{"Display", ":0", std::nullopt, "xcb"},
                      PlatformCase{"DisplayAndOffscreen", ":0", "offscreen", "offscreen"},
                      PlatformCase{"NoDisplay", std::nullopt, std::nullopt, ""}),
    [](const auto &info) { return std::string(info.param.name); });

class StartupLog : public ::testing::Test
{
protected:
    // Points the log at the temporary folder so each test reads only the file it wrote.
    void SetUp() override { GV_LogsFolder = dir.path() + "/"; }
    QStringList lines()
    {
        // Flushed first so buffered lines reach the file before it is read.
        GF_FlushLog();
        const QStringList files = QDir(dir.path()).entryList({QStringLiteral("unit_*.log")});
        // Expects exactly one unit_*.log file; none or several gives an empty list, which fails
        // the callers' size checks.
        return files.size() == 1 ? ReadLogLines(dir.path() + "/" + files[0]) : QStringList();
    }

    ScopedLogGlobals globals; // debug logging on; GV_Log cleared at the end
    QTemporaryDir dir;
};

TEST_F(StartupLog, AnnouncesDebugModeWhenAsked)
{
    // With debug on, creating the log writes one line that starts with the program tag and a
    // bracket and ends with the debug notice.
    frame::CreateLog(QStringLiteral("unit"), QStringLiteral("PROGRAM"), true);
    const QStringList written = lines();
    ASSERT_EQ(written.size(), 1);
    EXPECT_TRUE(written[0].startsWith(QStringLiteral("<PROGRAM> [")));
    EXPECT_TRUE(written[0].endsWith(QStringLiteral(" - DEBUG MODE ON")));
}

TEST_F(StartupLog, SaysNothingWhenNotAsked)
{
    // Without debug, creating the log writes nothing, so the only line is the one written next.
    frame::CreateLog(QStringLiteral("unit"), QStringLiteral("PROGRAM"), false);
    GF_WriteLog(QStringLiteral("first"), true);
    const QStringList written = lines();
    ASSERT_EQ(written.size(), 1);
    EXPECT_TRUE(written[0].endsWith(QStringLiteral(" - first")));
}

TEST_F(StartupLog, TheGateWritesItsLineAndStopsOnlyWithoutAMaster)
{
    // Under a debugger every gate passes, so the stopping case could not be observed.
    if (GF_IsUnderDebugger())
        GTEST_SKIP() << "the development run mode passes every gate";
    frame::CreateLog(QStringLiteral("unit"), QStringLiteral("PROGRAM"), false);
    const frame::Gate gate{true, {QStringLiteral("no master"), true}};
    // With a nonzero father PID the gate passes; with 0 it stops. Across both calls exactly one
    // line reaches the log: the gate's message.
    GV_FatherPID = 5120;
    EXPECT_TRUE(frame::PassesGate(gate));
    GV_FatherPID = 0;
    EXPECT_FALSE(frame::PassesGate(gate));
    const QStringList written = lines();
    ASSERT_EQ(written.size(), 1);
    EXPECT_TRUE(written[0].endsWith(QStringLiteral(" - no master")));
}

} // namespace
