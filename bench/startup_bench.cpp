// Start-up: from starting the program to its WHOIAM on the master pipe, for the transfer monitor
// and the chat window, beside a bare hidden Qt window started the same way by the same fake
// master, which announces itself once its event loop runs (bench/startup/barewindow.cpp). On
// the offscreen platform and on X11 (a private Xvfb), with a private session bus as a desktop
// has one (without, the first use of the bus would launch one). Runs alternate between the
// programs; each figure is a median. Target: at most 1.3 x the bare window.
//   bench_startup_bench [RUNS]      (default 15)
#include "support/fakemaster.h"
#include "support/privatebus.h"
#include "support/xvfbdisplay.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

namespace {

constexpr double kTarget = 1.3;
constexpr int kWaitMs = 20000;

struct Program
{
    const char *name;
    QString path;
    QStringList switches;
};

const std::vector<Program> &Programs()
{
    static const std::vector<Program> programs{
        {"bare hidden window", QStringLiteral(BAREWINDOW_BIN), {}},
        {"transfermon", TransfermonBin(), {}},
        {"talkpane", TalkpaneBin(), {QStringLiteral("-id=987654321")}},
    };
    return programs;
}

// Milliseconds from the start of the program to its first line; nothing when it sent none.
std::optional<double> StartToAnnouncement(const Program &program, const QString &display,
                                          const QString &bus)
{
    FakeMaster master;
    if (!master.listen()) {
        return std::nullopt;
    }
    master.setEnvironment(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
    if (display.isEmpty()) {
        master.setEnvironment(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        master.setEnvironment(QStringLiteral("DISPLAY"), display);
        master.setEnvironment(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    }
    const auto start = std::chrono::steady_clock::now();
    if (!master.start(program.path, program.switches)) {
        return std::nullopt;
    }
    const auto line = master.nextLine(kWaitMs);
    if (!line || !line->text.contains(QStringLiteral("WHOIAM"))) {
        return std::nullopt;
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One platform: a warm-up start of each program, then the runs in turn.
bool Report(const char *platform, const QString &display, const QString &bus, int runs)
{
    std::map<const Program *, std::vector<double>> times;
    for (int run = -1; run < runs; ++run) {
        for (const Program &program : Programs()) {
            const auto ms = StartToAnnouncement(program, display, bus);
            if (!ms) {
                std::printf("%s: %s did not announce itself\n", platform, program.name);
                return false;
            }
            if (run >= 0) {
                times[&program].push_back(*ms);
            }
        }
    }
    const double bare = Median(times[&Programs().front()]);
    std::printf("%-9s %s %.1f ms", platform, Programs().front().name, bare);
    for (std::size_t i = 1; i < Programs().size(); ++i) {
        const double ms = Median(times[&Programs()[i]]);
        std::printf("; %s %.1f ms (%.2f x)", Programs()[i].name, ms, ms / bare);
    }
    std::printf("\n");
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    std::printf("start-up, exec to WHOIAM, medians of %d runs; target at most %.1f x the bare "
                "hidden window\n",
                runs, kTarget);
    PrivateSessionBus bus;
    if (!bus.start()) {
        std::printf("no session bus: dbus-daemon does not start\n");
        return 1;
    }
    bool ok = Report("offscreen", QString(), bus.address(), runs);
    if (!XvfbDisplay::toolsAvailable()) {
        std::printf("x11: skipped, Xvfb, xdotool, xwininfo or dbus-daemon missing\n");
        return ok ? 0 : 1;
    }
    XvfbDisplay x;
    if (!x.start()) {
        std::printf("x11: no Xvfb: %s\n", qPrintable(x.error()));
        return 1;
    }
    ok = Report("x11", x.display(), bus.address(), runs) && ok;
    return ok ? 0 : 1;
}
