// The tray agent as the master and the desktop see it: the real program over the real pipe,
// on a private X server with a private session bus where the tests play the tray host
// (StatusNotifierWatcher), the notification server and the desktop's opener.
#include "support/fakemaster.h"
#include "support/fakenotifications.h"
#include "support/fakestatusnotifierwatcher.h"
#include "support/privatebus.h"
#include "support/xtestwindow.h"
#include "support/xvfbdisplay.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <memory>

namespace {

const QString kName = QStringLiteral("Corvane");
const QString kVersion = QStringLiteral("1.2");

class TrayagentE2E : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!XvfbDisplay::toolsAvailable() || !PrivateSessionBus::toolsAvailable())
            GTEST_SKIP() << "Xvfb or dbus-daemon is not installed";
        ASSERT_TRUE(display.start(800, 600)) << display.error().toStdString();
        ASSERT_TRUE(bus.start()) << bus.error().toStdString();
        watcher = std::make_unique<FakeStatusNotifierWatcher>(bus.connection());
        notifications = std::make_unique<FakeNotificationServer>(bus.connection());
        ASSERT_TRUE(watcher->registered() && notifications->registered());
        ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Desktop")));
        ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("runtime")));
        QFile::setPermissions(homePath("runtime"), QFile::ReadOwner | QFile::WriteOwner |
                                                       QFile::ExeOwner);
        const std::pair<const char *, QString> env[] = {
            {"DISPLAY", display.display()},
            {"QT_QPA_PLATFORM", QStringLiteral("xcb")},
            {"DBUS_SESSION_BUS_ADDRESS", bus.address()},
            {"HOME", home.path()},
            {"XDG_CONFIG_HOME", homePath(".config")},
            {"XDG_RUNTIME_DIR", homePath("runtime")},
            {"GSETTINGS_BACKEND", QStringLiteral("keyfile")},
            {"PATH", QStringLiteral(SUPPORT_BIN_DIR ":") + qEnvironmentVariable("PATH")},
            {"XDG_OPEN_RECORD", homePath("opened")},
            {"http_proxy", QString()},
            {"https_proxy", QString()},
            {"HTTPS_PROXY", QString()},
            {"all_proxy", QString()},
            {"no_proxy", QString()},
        };
        for (const auto &[name, value] : env)
            master.setEnvironment(QString::fromLatin1(name), value);
        // Outside a GNOME session libproxy reads only the environment for the proxy.
        master.unsetEnvironment("DESKTOP_SESSION");
        master.unsetEnvironment("GNOME_DESKTOP_SESSION_ID");
        ASSERT_TRUE(master.listen()) << master.error().toStdString();
    }

    QString homePath(const char *name) const { return QDir(home.path()).filePath(name); }

    void startAgent(const QStringList &extra = {})
    {
        QStringList switches{"-name=" + kName, "-version=" + kVersion, "-debug=1"};
        switches += extra;
        ASSERT_TRUE(master.start(TrayagentBin(), switches));
        ASSERT_TRUE(master.waitForConnection()) << master.programOutput().toStdString();
        const auto hello = master.readMessage();
        ASSERT_TRUE(hello);
        EXPECT_EQ(hello->value("$"), R"({"command":"WHOIAM","clienttype":"CLIPIPE"})");
    }

    bool waitForItem()
    {
        return PumpUntil([&] { return watcher->registrations() > 0; }, FakeMaster::kWaitMs);
    }

    // The menu's visible entries as "label" (separators as "-"), once it matches.
    QStringList visibleMenu()
    {
        QStringList labels;
        const auto menu = watcher->menu();
        if (!menu)
            return {QStringLiteral("<no menu>")};
        for (const auto &entry : *menu) {
            if (entry.visible)
                labels.append(entry.separator ? QStringLiteral("-") : entry.label);
        }
        return labels;
    }

    bool waitForMenu(const QStringList &wanted)
    {
        return PumpUntil([&] { return visibleMenu() == wanted; }, FakeMaster::kWaitMs);
    }

    int menuId(const QString &label)
    {
        const auto menu = watcher->menu();
        for (const auto &entry : menu.value_or(QList<FakeStatusNotifierWatcher::MenuEntry>{})) {
            if (entry.label == label)
                return entry.id;
        }
        return -1;
    }

    // A log line after the ones the requests so far wrote: once it is in the file, so are they.
    void waitForLogToCatchUp()
    {
        ASSERT_TRUE(master.sendLine(R"({"command":"DEBUGMODE","state":"1"})"));
        ASSERT_TRUE(master.waitForLog("DEBUG MODE ON"));
    }

    // Another request answered after the ones before it: all of those are handled.
    void barrier()
    {
        ASSERT_TRUE(master.sendLine(R"({"command":"COMMANDLINE"})"));
        const auto reply = master.readMessage();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->value("$.command"), "COMMANDLINE") << reply->value("$").toStdString();
    }

    // As the desktop's settings panel would, while no agent runs.
    void setUserWallpaperMode(const char *mode)
    {
        QFile file(QDir(home.path()).filePath(".config/glib-2.0/settings/keyfile"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(file.readAll());
        file.close();
        text.replace(QRegularExpression(QStringLiteral("picture-options='[^']*'")),
                     QStringLiteral("picture-options='%1'").arg(QLatin1String(mode)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }

    QString keyfile() const
    {
        QFile file(QDir(home.path()).filePath(".config/glib-2.0/settings/keyfile"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    XvfbDisplay display;
    PrivateSessionBus bus;
    std::unique_ptr<FakeStatusNotifierWatcher> watcher;
    std::unique_ptr<FakeNotificationServer> notifications;
    QTemporaryDir home;
    FakeMaster master;
};

TEST_F(TrayagentE2E, ShowsItsIconWithHintAndOnlyTheSeparatorUntilTheMasterSetsTheMenu)
{
    startAgent();
    ASSERT_TRUE(waitForItem());
    EXPECT_EQ(watcher->toolTipTitle(), kName + ' ' + kVersion);
    EXPECT_TRUE(waitForMenu({"-"})) << visibleMenu().join(',').toStdString();
    // Without hellomsg there is no greeting.
    barrier();
    EXPECT_TRUE(notifications->notifications().isEmpty());
}

TEST_F(TrayagentE2E, GreetsInTheUsersLanguageNeverWithTheSwitchText)
{
    master.setEnvironment("LC_ALL", "it_IT.UTF-8");
    startAgent({"-hellomsg=secret words"});
    ASSERT_TRUE(PumpUntil([&] { return !notifications->notifications().isEmpty(); }));
    const auto &greeting = notifications->notifications().constFirst();
    EXPECT_EQ(greeting.title, kName + ' ' + kVersion);
    EXPECT_EQ(greeting.body, "Avvio applicazione..");
}

TEST_F(TrayagentE2E, MenuFollowsTheMasterAndChoicesReachIt)
{
    startAgent();
    ASSERT_TRUE(waitForItem());
    ASSERT_TRUE(master.sendLine(
        R"({"command":"RESTICHICON","labels":"4","label0":"Apri","status0":"1",)"
        R"("label1":"Disattiva","status1":"0","label2":"Esci dall'account","status2":"1",)"
        R"("label3":"Chiudi","status3":"1"})"));
    ASSERT_TRUE(waitForMenu({"Apri", "Esci dall'account", "-", "Chiudi"}))
        << visibleMenu().join(',').toStdString();

    const struct
    {
        const char *label;
        const char *command;
    } choices[] = {{"Apri", "WAKEUPARC"}, {"Esci dall'account", "REQLOGOUT"}, {"Chiudi", "REQQUIT"}};
    for (const auto &[label, command] : choices) {
        ASSERT_TRUE(watcher->clickMenuEntry(menuId(label))) << label;
        const auto sent = master.readMessage();
        ASSERT_TRUE(sent) << label;
        EXPECT_EQ(sent->value("$"), QStringLiteral(R"({"command":"%1"})").arg(command));
    }
    // "Quit" only tells the master.
    barrier();
    EXPECT_EQ(master.process().state(), QProcess::Running);
}

TEST_F(TrayagentE2E, BalloonsReplaceTheLastOneAndStarsBreakLines)
{
    startAgent();
    ASSERT_TRUE(master.sendLine(R"({"command":"REQTISHOW","title":"Session","text":"a*b**c"})"));
    ASSERT_TRUE(PumpUntil([&] { return notifications->notifications().size() == 1; }));
    const auto first = notifications->notifications().constFirst();
    EXPECT_EQ(first.title, "Session");
    EXPECT_EQ(first.body, "a\nb\n\nc");
    EXPECT_EQ(first.replacesId, 0u);
    // Nothing in the agent acts on a click: nothing to click is offered.
    EXPECT_TRUE(first.actions.isEmpty()) << first.actions.join(',').toStdString();
    ASSERT_TRUE(master.sendLine(R"({"command":"REQTISHOW","title":"Ended","iconindex":"3"})"));
    ASSERT_TRUE(master.sendLine(R"({"command":"REQTISHOW","title":"Again","text":"x"})"));
    ASSERT_TRUE(PumpUntil([&] { return notifications->notifications().size() == 2; }));
    barrier();
    const auto second = notifications->notifications().at(1);
    EXPECT_EQ(second.title, "Again");
    EXPECT_EQ(second.replacesId, first.id);
    // The empty balloon in between took the shown one away.
    EXPECT_TRUE(notifications->closed().contains(first.id));
}

TEST_F(TrayagentE2E, ABurstOfBalloonsEndsWithTheLastOneInPlaceOfTheFirst)
{
    startAgent();
    ASSERT_TRUE(master.sendLine(R"({"command":"REQTISHOW","title":"B0","text":"t"})"));
    ASSERT_TRUE(PumpUntil([&] { return notifications->notifications().size() == 1; }));
    QStringList lines;
    for (int i = 1; i <= 50; ++i)
        lines << QStringLiteral(R"({"command":"REQTISHOW","title":"B%1","text":"t"})").arg(i);
    ASSERT_TRUE(master.sendLines(lines));
    barrier();
    ASSERT_TRUE(PumpUntil(
        [&] { return notifications->notifications().constLast().title == QLatin1String("B50"); }));
    const auto &shown = notifications->notifications();
    // Those that came while one was on its way gave way to the newest.
    EXPECT_LT(shown.size(), 50);
    for (qsizetype i = 1; i < shown.size(); ++i)
        EXPECT_EQ(shown[i].replacesId, shown[0].id) << shown[i].title.toStdString();
}

TEST_F(TrayagentE2E, AHungNotificationServerHoldsNothingUp)
{
    notifications->setHung(true);
    startAgent();
    QStringList lines;
    for (int i = 1; i <= 20; ++i)
        lines << QStringLiteral(R"({"command":"REQTISHOW","title":"B%1","text":"t"})").arg(i);
    lines << R"({"command":"COMMANDLINE"})";
    ASSERT_TRUE(master.sendLines(lines));
    // Generous bounds: a server that holds the agent takes about 3 s a balloon.
    const auto reply = master.readMessage(10000);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->value("$.command"), "COMMANDLINE");
    ASSERT_TRUE(PumpUntil([&] { return notifications->calls() > 0; }));
    EXPECT_TRUE(master.waitForLog("no answer from the notification server within"));
    ASSERT_TRUE(master.sendLine(R"({"command":"REQTISHOW","title":"last","text":"t"})"));
    barrier();
    master.process().terminate();
    ASSERT_TRUE(master.waitForExit(10000)) << master.programOutput().toStdString();
    EXPECT_FALSE(master.crashed());
    EXPECT_EQ(master.exitCode(), 0);
}

TEST_F(TrayagentE2E, BalloonTextIsPlainTextAlsoForAMarkupServer)
{
    notifications.reset();
    notifications = std::make_unique<FakeNotificationServer>(bus.connection(), true);
    ASSERT_TRUE(notifications->registered());
    startAgent();
    ASSERT_TRUE(master.sendLine(R"({"command":"REQTISHOW","title":"T","text":"<b>x</b> & y"})"));
    ASSERT_TRUE(PumpUntil([&] { return notifications->notifications().size() == 1; }));
    EXPECT_EQ(notifications->notifications()[0].body, "&lt;b&gt;x&lt;/b&gt; &amp; y");
}

TEST_F(TrayagentE2E, RepliesCarryExactlyTheirMembers)
{
    startAgent();
    ASSERT_TRUE(master.sendLine(R"({"command":"PROXYINFO"})"));
    const auto proxy = master.readLine();
    ASSERT_TRUE(proxy);
    EXPECT_EQ(*proxy, R"({"command":"PROXYINFO","found":"0"})");
    ASSERT_TRUE(master.sendLine(R"({"command":"COMMANDLINE"})"));
    const auto line = master.readMessage();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->childCount("$"), 2);
    EXPECT_TRUE(line->value("$.cmdln").contains(QString("-pid=%1").arg(master.masterPid())));
    EXPECT_TRUE(line->value("$.cmdln").contains(TrayagentBin()));
}

TEST_F(TrayagentE2E, ProxyFromTheEnvironmentOrTheDesktopSettingsWithoutCredentials)
{
    const struct
    {
        const char *name;
        const char *value;
        const char *expected;
    } cases[] = {
        {"https_proxy", "http://alice:s3cr3t@proxy.example:3128/",
         R"("proxy_host":"proxy.example","proxy_port":"3128")"},
        {"https_proxy", "proxy.example:8081",
         R"("proxy_host":"proxy.example","proxy_port":"8081")"},
        {"https_proxy", "https://secure.example:443",
         R"("proxy_host":"secure.example","proxy_port":"443")"},
        // The desktop's own settings (GSettings), which libproxy reads in a GNOME session.
        {"DESKTOP_SESSION", "gnome", R"("proxy_host":"desktop.example","proxy_port":"3129")"},
    };
    QFile settings(homePath(".config/glib-2.0/settings/keyfile"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(settings).absolutePath()));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[system/proxy]\nmode='manual'\n\n[system/proxy/https]\n"
                   "host='desktop.example'\nport=3129\n");
    settings.close();
    for (const auto &c : cases) {
        master.setEnvironment(c.name, c.value);
        startAgent();
        ASSERT_TRUE(master.sendLine(R"({"command":"PROXYINFO"})"));
        const auto proxy = master.readLine();
        ASSERT_TRUE(proxy) << c.value;
        EXPECT_EQ(*proxy, QStringLiteral(R"({"command":"PROXYINFO","found":"1",%1})")
                              .arg(QLatin1String(c.expected)))
            << c.value;
        ASSERT_TRUE(master.sendLine(R"({"command":"REQCPIPE"})"));
        ASSERT_TRUE(master.waitForExit());
        master.unsetEnvironment(c.name);
    }
    EXPECT_FALSE(master.logText().contains("s3cr3t"));
}

// A PAC address whose server takes the connection and never answers: libproxy waits for good.
TEST_F(TrayagentE2E, AProxyQueryThatNeverEndsIsGivenUpWhileTheAgentGoesOn)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    master.setEnvironment(
        "https_proxy",
        QStringLiteral("pac+http://127.0.0.1:%1/proxy.pac").arg(silent.serverPort()));
    startAgent();
    ASSERT_TRUE(master.sendLines({R"({"command":"PROXYINFO"})", R"({"command":"COMMANDLINE"})"}));
    const auto meanwhile = master.readMessage();
    ASSERT_TRUE(meanwhile);
    EXPECT_EQ(meanwhile->value("$.command"), "COMMANDLINE");
    for (int request = 0; request < 2; ++request) {
        if (request > 0) {
            // Asked again while the first query still hangs.
            ASSERT_TRUE(master.sendLine(R"({"command":"PROXYINFO"})"));
        }
        const auto proxy = master.readLine();
        ASSERT_TRUE(proxy) << request;
        EXPECT_EQ(*proxy, R"({"command":"PROXYINFO","found":"0"})");
    }
    EXPECT_TRUE(master.waitForLog("[NF_GetSystemProxy] the proxy settings gave no answer"));
    master.process().terminate();
    ASSERT_TRUE(master.waitForExit(10000)) << master.programOutput().toStdString();
    EXPECT_FALSE(master.crashed());
    EXPECT_EQ(master.exitCode(), 0);
}

TEST_F(TrayagentE2E, OpensOnlyWebAddressesAsOneArgument)
{
    startAgent();
    const QString url = QStringLiteral("https://example.com/a?b=1&c=%20d");
    // Beyond what the kernel takes as one argument of the opener's command line.
    const QString tooLong = QStringLiteral("https://example.com/") + QString(200 * 1024, u'a');
    for (const QString &refused : {QStringLiteral("file:///etc/passwd"),
                                   QStringLiteral("/etc/passwd"), QStringLiteral("-x"),
                                   QStringLiteral("javascript:alert(1)"),
                                   QStringLiteral("https:///nohost"),
                                   QStringLiteral("https://example.com/a b"), tooLong}) {
        platform::JsonWriter json;
        json.beginObject();
        json.add("command", "OPENURL");
        json.add("url", refused);
        json.endObject();
        ASSERT_TRUE(master.sendLine(json.text()));
    }
    ASSERT_TRUE(master.sendLine(R"({"command":"OPENURL","url":")" + url + R"("})"));
    const QString record = homePath("opened");
    ASSERT_TRUE(PumpUntil([&] { return QFile::exists(record) && QFileInfo(record).size() > 0; }));
    QFile file(record);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), "1\n" + url + "\n");
    waitForLogToCatchUp();
    const QString log = master.logText();
    EXPECT_EQ(log.count("OPENURL refused"), 6) << log.toStdString();
    EXPECT_TRUE(log.contains(R"(scheme "javascript")"));
    EXPECT_TRUE(log.contains("OPENURL refused: not a valid address: Invalid path (character ' ' "
                             "not permitted)"));
    EXPECT_FALSE(log.contains(R"(scheme "https")"));
    EXPECT_TRUE(log.contains(QStringLiteral("OPENURL not opened: address too long (%1 bytes, at most")
                                 .arg(tooLong.size())));
    EXPECT_FALSE(log.contains("etc/passwd"));
    EXPECT_FALSE(log.contains("alert"));
}

TEST_F(TrayagentE2E, AnOpenerThatCannotBeStartedIsLogged)
{
    // No opener and no browser to be found.
    master.setEnvironment("PATH", homePath("runtime"));
    master.unsetEnvironment("BROWSER");
    startAgent();
    ASSERT_TRUE(master.sendLine(R"({"command":"OPENURL","url":"https://example.com/"})"));
    EXPECT_TRUE(master.waitForLog(
        "[Fmain.cmdPipeClientDataIn] OPENURL not opened: the desktop's opener could not be started"));
    EXPECT_EQ(master.process().state(), QProcess::Running);
}

TEST_F(TrayagentE2E, DropTargetIsTheDesktopFolderOnlyOverTheDesktop)
{
    startAgent();
    XTestWindow desktop(display.display(), QRect(0, 0, 800, 600), true);
    ASSERT_TRUE(desktop.ok());
    desktop.pointAt();
    ASSERT_TRUE(master.sendLine(R"({"command":"REQMOTCB","peer":"123 456"})"));
    const auto reply = master.readLine();
    ASSERT_TRUE(reply);
    platform::JsonWriter expected;
    expected.beginObject();
    expected.add("command", "REQMOTCB");
    expected.add("peer", "123 456");
    expected.add("droppath", homePath("Desktop"));
    expected.endObject();
    EXPECT_EQ(*reply, expected.text());

    // Over an ordinary window, with no file manager showing it: nothing comes back.
    XTestWindow other(display.display(), QRect(100, 100, 300, 200), false);
    ASSERT_TRUE(other.ok());
    other.pointAt();
    ASSERT_TRUE(master.sendLine(R"({"command":"REQMOTCB","peer":"123 456"})"));
    ASSERT_TRUE(master.sendLine(R"({"command":"REQMOTCB"})"));
    ASSERT_TRUE(master.sendLine(R"({"command":"REQMOTCB","peer":""})"));
    barrier();
    EXPECT_TRUE(master.waitForLog("REQMOTCB peer not present"));
    EXPECT_TRUE(master.waitForLog("REQMOTCB peer is empty"));
}

TEST_F(TrayagentE2E, WakeUpMeBringsTheWindowForward)
{
    startAgent();
    XTestWindow target(display.display(), QRect(50, 50, 200, 100), false);
    XTestWindow cover(display.display(), QRect(40, 40, 300, 200), false);
    ASSERT_TRUE(target.ok() && cover.ok());
    ASSERT_FALSE(target.isTopmost());
    ASSERT_TRUE(master.sendLine(
        QStringLiteral(R"({"command":"WAKEUPME","handle":"%1"})").arg(target.id())));
    barrier();
    EXPECT_TRUE(PumpUntil([&] { return target.isTopmost(); }, FakeMaster::kWaitMs));
    EXPECT_TRUE(master.waitForLog("GC_WAKEUPME SetForegroundWindow " + QString::number(target.id())));
    // No window can have this id (its top bits are set): the failure is logged, nothing else.
    ASSERT_TRUE(master.sendLine(R"({"command":"WAKEUPME","handle":"2000000000"})"));
    barrier();
    EXPECT_TRUE(master.waitForLog("GC_WAKEUPME 2000000000not  SetForegroundWindow 0 :"));
}

TEST_F(TrayagentE2E, WallpaperIsHiddenOnceAndRestored)
{
    startAgent();
    ASSERT_TRUE(master.sendLine(R"({"command":"HIDEWALPAPER"})"));
    barrier();
    EXPECT_TRUE(keyfile().contains("picture-options='none'")) << keyfile().toStdString();
    ASSERT_TRUE(master.sendLine(R"({"command":"HIDEWALPAPER"})"));
    ASSERT_TRUE(master.sendLine(R"({"command":"SHOWWALPAPER"})"));
    barrier();
    EXPECT_TRUE(keyfile().contains("picture-options='zoom'")) << keyfile().toStdString();
}

TEST_F(TrayagentE2E, AWallpaperTheUserSwitchedOffStaysOffAfterTheNextHideAndShow)
{
    startAgent();
    ASSERT_TRUE(
        master.sendLines({R"({"command":"HIDEWALPAPER"})", R"({"command":"SHOWWALPAPER"})"}));
    barrier();
    ASSERT_TRUE(keyfile().contains("picture-options='zoom'")) << keyfile().toStdString();
    ASSERT_TRUE(master.sendLine(R"({"command":"REQCPIPE"})"));
    ASSERT_TRUE(master.waitForExit());

    setUserWallpaperMode("none");
    startAgent();
    ASSERT_TRUE(
        master.sendLines({R"({"command":"HIDEWALPAPER"})", R"({"command":"SHOWWALPAPER"})"}));
    barrier();
    EXPECT_TRUE(keyfile().contains("picture-options='none'")) << keyfile().toStdString();
}

TEST_F(TrayagentE2E, AWallpaperHiddenByAnAgentThatWasKilledIsRestoredByTheNext)
{
    startAgent();
    ASSERT_TRUE(master.sendLine(R"({"command":"HIDEWALPAPER"})"));
    barrier();
    ASSERT_TRUE(keyfile().contains("picture-options='none'")) << keyfile().toStdString();
    master.process().kill();
    ASSERT_TRUE(master.waitForExit());

    startAgent();
    ASSERT_TRUE(master.sendLine(R"({"command":"SHOWWALPAPER"})"));
    barrier();
    EXPECT_TRUE(keyfile().contains("picture-options='zoom'")) << keyfile().toStdString();
}

// What stands in place of the agent's own store is not waited on: the wallpaper stays as it
// is, since what it replaces could not be kept.
TEST_F(TrayagentE2E, AStoreThatIsNoFileLeavesTheWallpaperAloneWithoutWaiting)
{
    const QString folder = QDir(home.path()).filePath(".config/CorvaneRemote");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/wallpaper.ini").constData(), 0600), 0);
    startAgent();
    ASSERT_TRUE(master.sendLine(R"({"command":"HIDEWALPAPER"})"));
    barrier();
    EXPECT_FALSE(keyfile().contains("picture-options='none'")) << keyfile().toStdString();
    EXPECT_TRUE(master.waitForLog("wallpaper.ini not read: not a regular file"));
}

TEST_F(TrayagentE2E, WallpaperOnADesktopWithoutItsSettingsIsLeftAlone)
{
    const QString empty = homePath("noschemas");
    QDir().mkpath(empty);
    master.setEnvironment("XDG_DATA_DIRS", empty);
    master.setEnvironment("GSETTINGS_SCHEMA_DIR", empty);
    startAgent();
    ASSERT_TRUE(master.sendLine(R"({"command":"HIDEWALPAPER"})"));
    barrier();
    EXPECT_TRUE(master.waitForLog("[GF_Hide_Wallpaper] SystemParametersInfo er "));
    EXPECT_EQ(keyfile(), QString());
    EXPECT_EQ(master.process().state(), QProcess::Running);
}

TEST_F(TrayagentE2E, IconIsRegisteredAgainWhenTheTrayHostRestarts)
{
    startAgent();
    ASSERT_TRUE(waitForItem());
    const int before = watcher->registrations();
    watcher->restart();
    EXPECT_TRUE(PumpUntil([&] { return watcher->registrations() > before; }, FakeMaster::kWaitMs));
}

TEST_F(TrayagentE2E, ReqcpipeEndsTheAgent)
{
    startAgent();
    ASSERT_TRUE(waitForItem());
    ASSERT_TRUE(master.sendLine(R"({"command":"REQCPIPE"})"));
    ASSERT_TRUE(master.waitForExit()) << master.programOutput().toStdString();
    EXPECT_FALSE(master.crashed());
    EXPECT_EQ(master.exitCode(), 0);
}

TEST_F(TrayagentE2E, NothingReadWithReqcpipeIsHandledAfterIt)
{
    startAgent();
    ASSERT_TRUE(waitForItem());
    ASSERT_TRUE(master.sendLines({R"({"command":"REQCPIPE"})", R"({"command":"COMMANDLINE"})",
                                  R"({"command":"OPENURL","url":"https://example.com/"})"}));
    ASSERT_TRUE(master.waitForExit()) << master.programOutput().toStdString();
    EXPECT_FALSE(master.crashed());
    EXPECT_EQ(master.exitCode(), 0);
    EXPECT_TRUE(master.pendingLines().isEmpty()) << master.pendingLines().join('\n').toStdString();
    EXPECT_FALSE(QFile::exists(homePath("opened")));
}

TEST_F(TrayagentE2E, WithoutAMasterPidItRunsWithItsIconAndNoPipe)
{
    ASSERT_TRUE(master.startWithArguments(TrayagentBin(), {"-name=" + kName, "-debug=1"}));
    ASSERT_TRUE(waitForItem());
    EXPECT_TRUE(master.waitForLog("[TFmain.ConnectToMasterPipe()] iCallerPID=0 "));
    EXPECT_EQ(master.connectionCount(), 0);
    EXPECT_EQ(master.process().state(), QProcess::Running);
    const QStringList logs = QDir(master.logsFolder()).entryList({"*.log"});
    ASSERT_EQ(logs.size(), 1);
    EXPECT_TRUE(logs[0].startsWith("CV_PIPE_BRIDGE_")) << logs[0].toStdString();
}

TEST_F(TrayagentE2E, BadOrIdleCommandsOnlyLog)
{
    startAgent();
    ASSERT_TRUE(master.sendLines({
        "this is not json",
        R"({"command":"reqcpipe"})",
        R"({"command":"QUIT"})",
        R"({"command":"WAKEUPME","handle":"0"})",
        R"({"command":"WAKEUPME","handle":"abc"})",
        R"({"command":"WAKEUPME"})",
        R"({"command":"CHANGELANG","language":"../../etc/passwd"})",
        R"({"command":"CHANGELANG"})",
        R"({"command":"RESTICHICON","labels":"2147483647","label0":"Open","status0":"1"})",
        R"({"command":"DEBUGMODE","state":"true"})",
        R"({"command":"OPENURL"})",
    }));
    barrier();
    // The log is written in order: once the last line is there, so are the ones before it.
    EXPECT_TRUE(master.waitForLog("DEBUG MODE OFF"));
    EXPECT_TRUE(master.logText().contains("[TFmain.cmdPipeClientDataIn] EX"));
    EXPECT_EQ(master.logText().count("GC_WAKEUPME not valid handle"), 2);
    EXPECT_TRUE(waitForMenu({"Open", "-"})) << visibleMenu().join(',').toStdString();
    EXPECT_TRUE(master.pendingLines().isEmpty());
    EXPECT_EQ(master.process().state(), QProcess::Running);
}

TEST_F(TrayagentE2E, MultiUserLogsGoToTheSessionsFolder)
{
    // The agent's session is the test's (the audit session is inherited); unset reads as 0.
    QFile sessionFile("/proc/self/sessionid");
    ASSERT_TRUE(sessionFile.open(QIODevice::ReadOnly));
    const qint64 raw = sessionFile.readAll().trimmed().toLongLong();
    const qint64 session = raw == 4294967295LL ? 0 : raw;
    const QString folder = master.logsFolder() + QString("%1/").arg(session, 3, 10, QChar('0'));
    ASSERT_TRUE(QDir().mkpath(folder));
    startAgent({"-multiuser=1"});
    barrier();
    EXPECT_TRUE(PumpUntil(
        [&] { return !QDir(folder).entryList({"CV_PIPE_BRIDGE_*.log"}).isEmpty(); }, 10000))
        << folder.toStdString();
}

} // namespace
