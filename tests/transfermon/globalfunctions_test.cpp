// The transfer monitor's start-up reader and globals: its own switch names, the folders, the
// language table loaded at start and the log.
#include "foundation/globalvars.h"
#include "foundation/langtable.h"
#include "foundation/switches.h"
#include "foundation/writelog.h"
#include "frame/framevars.h"
#include "support/logfiles.h"
#include "support/scopedenv.h"
#include "transfermon/globalfunctions.h"
#include "transfermon/globalvars.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <vector>

namespace {

// The Boolean switches' globals.
struct SwitchFlags
{
    bool debug = false;
    bool rebranded = false;
    bool customIcon = false;
    bool multiUser = false;
    bool shareClipboard = false;
};

struct StartupSwitchCase
{
    const char *name;
    const char *commandLine; // argv joined by blanks
    std::int32_t pid;
    const char *appName;
    const char *language;
    SwitchFlags flags;
};

class StartupSwitches : public ::testing::TestWithParam<StartupSwitchCase>
{
protected:
    void TearDown() override
    {
        GV_FatherPID = 0;
        GV_AppName.clear();
        GV_UILanguage.clear();
        GV_DebugMode = false;
        GV_Rebranded = false;
        GV_CustomIcon = false;
        GV_MultiUser = false;
        transfermon::GV_ShareClipboard = true;
    }
};

TEST_P(StartupSwitches, FillTheirGlobals)
{
    const StartupSwitchCase &c = GetParam();
    QList<QByteArray> args = QByteArray(c.commandLine).split(' ');
    std::vector<char *> argv;
    for (QByteArray &arg : args)
        argv.push_back(arg.data());
    GF_SetCommandLine(int(argv.size()), argv.data());

    transfermon::GF_ReadStartupParams();

    EXPECT_EQ(GV_FatherPID, c.pid);
    EXPECT_EQ(GV_AppName, QString::fromUtf8(c.appName));
    EXPECT_EQ(GV_UILanguage, QString::fromUtf8(c.language));
    EXPECT_EQ(GV_DebugMode.load(), c.flags.debug);
    EXPECT_EQ(GV_Rebranded, c.flags.rebranded);
    EXPECT_EQ(GV_CustomIcon, c.flags.customIcon);
    EXPECT_EQ(GV_MultiUser, c.flags.multiUser);
    EXPECT_EQ(transfermon::GV_ShareClipboard.load(), c.flags.shareClipboard);
}

INSTANTIATE_TEST_SUITE_P(
    Monitor, StartupSwitches,
    ::testing::Values(
        StartupSwitchCase{"AllGiven",
                          "/opt/tm/transfermon -pid=5120 -name=Alpha Beta -language=Deutsch "
                          "-debug=1 -rebbranded=1 -CustomIcon=1 -multiuser=1 -shareclipboard=1",
                          5120, "Alpha Beta", "Deutsch", SwitchFlags{true, true, true, true, true}},
        // Clipboard sharing starts on in the globals, but an absent switch turns it off.
        StartupSwitchCase{"NoneGiven", "/opt/tm/transfermon", 0, "", "", {}},
        // The branding switch is spelt with a double b, and names match letter case.
        StartupSwitchCase{
            "NamesAsSpelt", "tm -rebranded=1 -customicon=1 -Debug=1 -PID=7", 0, "", "", {}},
        StartupSwitchCase{
            "OnlyOneIsTrue", "tm -debug=true -multiuser=yes -shareclipboard=01", 0, "", "", {}}),
    [](const auto &info) { return std::string(info.param.name); });

// GF_InitGlobals on a data folder with a language file: folders, the start-up language load
// (made before the log exists) and the log with its first line.
TEST(StartupGlobals, FoldersLanguageAndLogFollowTheDataFolder)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const QString app = data.path() + QStringLiteral("/CorvaneRemote/");
    ASSERT_TRUE(QDir().mkpath(app + QStringLiteral("Logs")));
    ASSERT_TRUE(QDir().mkpath(app + QStringLiteral("Lang")));
    {
        QFile lang(app + QStringLiteral("Lang/LangEnglish"));
        ASSERT_TRUE(lang.open(QIODevice::WriteOnly));
        lang.write("[MESSAGES_STRINGS]\nCancel=Stop it\n");
    }
    ScopedEnv programData("PROGRAMDATA", QFile::encodeName(data.path()));
    ScopedLogGlobals logGlobals;
    GV_UILanguage.clear();
    GV_MultiUser = false;
    GV_DebugMode = true;

    transfermon::GF_InitGlobals();
    ASSERT_TRUE(GF_FlushLog(60000));

    EXPECT_EQ(GV_AppDataFolder, app);
    EXPECT_EQ(GV_LogsFolder, app + QStringLiteral("Logs/"));
    EXPECT_EQ(GV_LangFolder, app + QStringLiteral("Lang/"));
    EXPECT_EQ(GV_UILanguage, QStringLiteral("English"));
    EXPECT_EQ(GV_ExeVersion, QStringLiteral(CORVANE_VERSION_STRING));
    EXPECT_EQ(LF_TradStr(QStringLiteral("Cancel")), QStringLiteral("Stop it"));

    const QStringList files = QDir(GV_LogsFolder).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^transfermon_\\d{8}\\.log$")).match(files[0]).hasMatch())
        << files[0].toStdString();
    const QStringList lines = ReadLogLines(GV_LogsFolder + files[0]);
    ASSERT_EQ(lines.size(), 1);
    const QString prefix = QStringLiteral("<%1> [").arg(GV_ExeVersion);
    EXPECT_TRUE(lines[0].startsWith(prefix)) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" - DEBUG MODE ON"))) << lines[0].toStdString();
    GV_UILanguage.clear();
}

} // namespace
