// The private X servers the window tests start, many at once as parallel tests start them: both
// ways of starting one (the test programs' XvfbDisplay and the real-window scripts' start_xvfb)
// at the same time.
#include "support/qtwait.h"
#include "support/xvfbdisplay.h"

#include <QProcess>
#include <QSet>

#include <array>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Starts a server with the scripts' start_xvfb, prints its DISPLAY and keeps it until standard
// input closes.
constexpr const char *kScriptServer = R"(
work=$(mktemp -d)
deadline_s=30
source "$1"
start_xvfb 320x240 || { cat "$work/xvfb.log" >&2; rm -rf "$work"; exit 1; }
echo "$DISPLAY"
read -r _
kill "$xvfb_pid"
wait
rm -rf "$work"
)";

TEST(XvfbDisplay, ServersStartedAtOnceEachComeUpOnADisplayOfTheirOwn)
{
    if (!XvfbDisplay::toolsAvailable())
        GTEST_SKIP() << "Xvfb, xdotool, xwininfo or dbus-daemon missing";
    const ScopedCoreApp app;
    std::array<XvfbDisplay, 4> displays;
    std::array<std::unique_ptr<QProcess>, 4> scripts;
    for (auto &script : scripts) {
        script = std::make_unique<QProcess>();
        script->start(QStringLiteral("bash"),
                      {QStringLiteral("-c"), QString::fromLatin1(kScriptServer),
                       QStringLiteral("bash"),
                       QStringLiteral(SUPPORT_BIN_DIR "/../xsession.sh")});
    }
    for (XvfbDisplay &display : displays)
        ASSERT_TRUE(display.launch(320, 240)) << display.error().toStdString();

    QSet<QString> numbers;
    for (XvfbDisplay &display : displays) {
        ASSERT_TRUE(display.waitUntilReady()) << display.error().toStdString();
        EXPECT_EQ(display.screenSize(), QSize(320, 240)) << display.display().toStdString();
        numbers << display.display();
    }
    for (auto &script : scripts) {
        ASSERT_TRUE(PumpUntil([&] { return script->canReadLine(); }, 40000))
            << script->readAllStandardError().toStdString();
        const QString display = QString::fromUtf8(script->readLine()).trimmed();
        EXPECT_TRUE(display.startsWith(u':')) << display.toStdString();
        numbers << display;
    }
    EXPECT_EQ(numbers.size(), int(displays.size() + scripts.size()))
        << numbers.values().join(u' ').toStdString();

    for (auto &script : scripts) {
        script->closeWriteChannel();
        EXPECT_TRUE(script->waitForFinished(10000));
        EXPECT_EQ(script->exitCode(), 0) << script->readAllStandardError().toStdString();
    }
}

} // namespace
