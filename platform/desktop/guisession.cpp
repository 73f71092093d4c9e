/*
 * Decides whether a graphical session exists by asking two replaceable probes in turn: first
 * whether the toolkit is on a display, and only if not, whether a desktop runs in the session. The
 * probes are stored under a mutex and copied out for each query, and empty ones are filled with
 * the defaults. A probe that throws is logged and counts as no.
 */
#include "platform/desktop/guisession.h"

#include "foundation/writelog.h"

#include <QGuiApplication>

#include <exception>
#include <mutex>
#include <optional>

namespace platform {

namespace {

std::mutex probesLock;
GuiSessionProbes probes;

GuiSessionProbes currentProbes()
{
    GuiSessionProbes current;
    {
        const std::lock_guard lock(probesLock);
        // The copy is taken under the lock and the probes then run unlocked, so a concurrent
        // setGuiSessionProbes cannot change a function while it runs.
        current = probes;
    }
    if (!current.onDisplay) {
        current.onDisplay = [] { return isDisplayPlatform(QGuiApplication::platformName()); };
    }
    if (!current.desktopInSession) {
        current.desktopInSession = [] { return false; };
    }
    return current;
}

// The probe's answer; nothing when it failed, after logging failureLine and the reason.
std::optional<bool> ask(const std::function<bool()> &probe, const QString &failureLine)
{
    QString reason;
    try {
        return probe();
    } catch (const std::exception &e) {
        reason = QString::fromLocal8Bit(e.what());
    } catch (...) {
        reason = QStringLiteral("unknown exception");
    }
    // The log line is failureLine followed directly by the reason, e.g. "...error
    // GetGUIThreadInfo: unknown exception".
    GF_WriteLog(failureLine + reason, true);
    return std::nullopt;
}

} // namespace

void setGuiSessionProbes(GuiSessionProbes newProbes)
{
    const std::lock_guard lock(probesLock);
    probes = std::move(newProbes);
}

bool isDisplayPlatform(const QString &platformName)
{
    // The prefix match accepts "wayland-egl"; "offscreen" and "minimal" give false.
    return platformName == QLatin1String("xcb") ||
           platformName.startsWith(QLatin1String("wayland"));
}

} // namespace platform

bool GF_IsGuiActive()
{
    const platform::GuiSessionProbes probes = platform::currentProbes();
    // The second probe is asked only when this one is false or failed.
    if (platform::ask(
            probes.onDisplay,
            QStringLiteral("[UN_GlobalFunctions.GF_IsGuiActive]: error GetGUIThreadInfo: "))
            .value_or(false)) {
        return true;
    }
    return platform::ask(
               probes.desktopInSession,
               QStringLiteral("[UN_GlobalFunctions.GF_IsGuiActive]: error PF_processExists: "))
        .value_or(false);
}
