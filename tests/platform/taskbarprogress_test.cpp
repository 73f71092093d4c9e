#include "platform/desktop/taskbarprogress.h"
#include "support/privatebus.h"
#include "support/qtwait.h"
#include "support/scopedenv.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// A private session bus with a monitor that prints every launcher-entry signal sent on it.
class LauncherBus
{
public:
    bool start()
    {
        if (!PrivateSessionBus::toolsAvailable() ||
            QStandardPaths::findExecutable(QStringLiteral("dbus-monitor")).isEmpty() ||
            !m_bus.start()) {
            return false;
        }
        m_monitor.setProcessChannelMode(QProcess::MergedChannels);
        m_monitor.start(QStringLiteral("dbus-monitor"),
                        {QStringLiteral("--address"), m_bus.address(),
                         QStringLiteral("type='signal',interface='com.canonical.Unity."
                                        "LauncherEntry'")});
        // The monitor announces itself on the bus before it prints anything of interest.
        return PumpUntil([&] {
            m_seen += QString::fromUtf8(m_monitor.readAll());
            return m_seen.contains(QStringLiteral("NameAcquired"));
        });
    }
    ~LauncherBus()
    {
        m_monitor.kill();
        m_monitor.waitForFinished();
    }
    QString address() const { return m_bus.address(); }
    // Everything the monitor printed so far.
    QString seen()
    {
        m_seen += QString::fromUtf8(m_monitor.readAll());
        return m_seen;
    }
    // Signals printed whole (the monitor prints the body after the header line).
    int updates() { return int(seen().count(QStringLiteral("progress-visible"))); }

private:
    PrivateSessionBus m_bus;
    QProcess m_monitor;
    QString m_seen;
};

TEST(TaskbarProgress, LauncherEntrySendsOneUpdatePerLoopPassAndOnlyChanges)
{
    ScopedCoreApp app;
    LauncherBus bus;
    if (!bus.start()) {
        GTEST_SKIP() << "no private session bus";
    }
    ScopedEnv session("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());

    const auto progress =
        platform::CreateLauncherEntryProgress(QStringLiteral("transfermon.desktop"));
    EXPECT_EQ(progress->state(), platform::TaskbarProgressState::NoProgress);
    progress->setState(platform::TaskbarProgressState::Normal);
    for (int v = 0; v <= 35; ++v) {
        progress->setValue(v);
    }
    ASSERT_TRUE(PumpUntil([&] { return bus.updates() >= 1; }));
    const QString first = bus.seen();
    EXPECT_TRUE(first.contains(QStringLiteral("application://transfermon.desktop")));
    EXPECT_TRUE(first.contains(QStringLiteral("double 0.35"))) << first.toStdString();

    // The same picture again sends nothing; a change sends one more signal.
    progress->setValue(35);
    progress->setState(platform::TaskbarProgressState::NoProgress);
    progress->setValue(0);
    ASSERT_TRUE(PumpUntil([&] { return bus.updates() >= 2; }));
    EXPECT_EQ(bus.updates(), 2);
    EXPECT_EQ(progress->state(), platform::TaskbarProgressState::NoProgress);
}

} // namespace
