/*
 * Tests how the GUI session check tells a real display from a headless run. It checks which Qt
 * platform names count as a display and that an offscreen application is not taken as a session.
 * With both probes replaced through setGuiSessionProbes, it checks what GF_IsGuiActive returns for
 * every mix of answers and throws. It also checks which error lines it writes, reading them back
 * from a file log that the fixture installs as the global log.
 */
#include "foundation/globalvars.h"
#include "foundation/txtfilelog.h"
#include "foundation/writelog.h"
#include "platform/desktop/guisession.h"
#include "support/fakeclock.h"
#include "support/logfiles.h"
#include "support/scopedguiapp.h"

#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

TEST(GuiSession, DisplayPlatforms)
{
    const struct
    {
        const char *name;
        bool display;
    } cases[] = {{"xcb", true},      {"wayland", true}, {"wayland-egl", true}, {"offscreen", false},
                 {"minimal", false}, {"", false},       {"XCB", false},        {"vnc", false}};
    for (const auto &c : cases) {
        // Matching is exact and case-sensitive: XCB in capitals, the empty name and unknown names
        // such as vnc are all refused.
        EXPECT_EQ(platform::isDisplayPlatform(QString::fromUtf8(c.name)), c.display) << c.name;
    }
}

TEST(GuiSession, HeadlessToolkitIsNoSession)
{
    const ScopedOffscreenGuiApp app;
    EXPECT_FALSE(GF_IsGuiActive());
}

// What each of the two injected queries does in a case: answer no, answer yes, or throw.
enum class Probe
{
    No,
    Yes,
    Throws
};

// A probe that answers, or fails the way a platform query can.
std::function<bool()> probe(Probe kind)
{
    switch (kind) {
    case Probe::No:
        return [] { return false; };
    case Probe::Yes:
        return [] { return true; };
    case Probe::Throws:
        break;
    }
    // Reached for Throws; the explicit bool return type lets a lambda that only throws convert to
    // std::function<bool()>.
    return []() -> bool { throw std::runtime_error("query failed"); };
}

class GuiSessionProbesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_log.setPrefix(QStringLiteral("talkpane"));
        // Points the global log at this fixture's file log so the error lines GF_IsGuiActive
        // writes can be read back from app.log.
        GV_Log = &m_log;
    }
    // Clears the injected probes after each test so the fakes do not carry into later tests.
    void TearDown() override { platform::setGuiSessionProbes({}); }

    QStringList logLines()
    {
        // Flushes before reading, waiting up to 60000, so pending lines are in app.log when it is
        // read.
        EXPECT_TRUE(GF_FlushLog(60000));
        return ReadLogLines(m_dir.filePath(QStringLiteral("app.log")));
    }

    ScopedLogGlobals m_globals;
    QTemporaryDir m_dir;
    // A fixed clock keeps log timestamps independent of the real time.
    FakeClock m_clock{QDateTime(QDate(2026, 3, 1), QTime(10, 0))};
    TTxtFileLog m_log{m_dir.filePath(QStringLiteral("app")), QStringLiteral(".log"), false,
                      m_clock.function()};
};

TEST_F(GuiSessionProbesTest, AsksTheDesktopOnlyWhenNotOnADisplayAndLogsFailures)
{
    const QString displayFailed =
        QStringLiteral("[UN_GlobalFunctions.GF_IsGuiActive]: error GetGUIThreadInfo: query failed");
    const QString desktopFailed =
        QStringLiteral("[UN_GlobalFunctions.GF_IsGuiActive]: error PF_processExists: query failed");
    // The desktop probe is asked only when the display probe does not say yes: in the first row it
    // would throw, yet nothing is logged and the result is true. A throwing display probe counts
    // as no display and logs its own line.
    const struct
    {
        Probe onDisplay;
        Probe desktopInSession;
        bool active;
        QStringList lines;
    } cases[] = {
        {Probe::Yes, Probe::Throws, true, {}},
        {Probe::No, Probe::Yes, true, {}},
        {Probe::No, Probe::No, false, {}},
        {Probe::Throws, Probe::Yes, true, {displayFailed}},
        {Probe::Throws, Probe::No, false, {displayFailed}},
        {Probe::No, Probe::Throws, false, {desktopFailed}},
        {Probe::Throws, Probe::Throws, false, {displayFailed, desktopFailed}},
    };
    // The log file grows across cases, so seen holds the line count after the previous case and
    // each case checks only the lines it added.
    qsizetype seen = 0;
    for (const auto &c : cases) {
        platform::setGuiSessionProbes({probe(c.onDisplay), probe(c.desktopInSession)});
        EXPECT_EQ(GF_IsGuiActive(), c.active) << int(c.onDisplay) << int(c.desktopInSession);

        const QStringList lines = logLines();
        ASSERT_EQ(lines.size(), seen + c.lines.size())
            << int(c.onDisplay) << int(c.desktopInSession);
        for (qsizetype i = 0; i < c.lines.size(); ++i) {
            // Only the end of each line after the " - " separator is compared, leaving the
            // timestamp and prefix unchecked.
            EXPECT_TRUE(lines.at(seen + i).endsWith(QStringLiteral(" - ") + c.lines.at(i)))
                << lines.at(seen + i).toStdString();
        }
        seen = lines.size();
    }
}

} // namespace
