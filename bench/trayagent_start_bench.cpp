// Start-up of the tray agent: from starting the process to its WHOIAM on the master pipe, and
// its memory at that moment, beside a bare Qt program that shows a tray icon and announces
// itself the same way (bench/startup/traybare.cpp). Both run against the fake master, in turns,
// on a private X server and session bus when Xvfb and dbus-daemon are there (offscreen
// otherwise); the figures are medians.
#include "benchtools.h"
#include "support/fakemaster.h"
#include "support/privatebus.h"
#include "support/xvfbdisplay.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr int kRounds = 11;

struct Sample
{
    double ms = 0;
    double rssKb = 0;
    double privateKb = 0;
};

std::optional<Sample> StartOnce(const QString &program, const QStringList &environment)
{
    FakeMaster master;
    for (int i = 0; i + 1 < environment.size(); i += 2)
        master.setEnvironment(environment[i], environment[i + 1]);
    if (!master.listen())
        return std::nullopt;
    QElapsedTimer clock;
    clock.start();
    if (!master.start(program, {"-name=Bench", "-version=1.0"}))
        return std::nullopt;
    const auto hello = master.readCommand("WHOIAM");
    if (!hello)
        return std::nullopt;
    Sample sample;
    sample.ms = double(clock.nsecsElapsed()) / 1e6;
    sample.rssKb = StatusKb(master.programPid(), "VmRSS:");
    sample.privateKb = StatusKb(master.programPid(), "RssAnon:");
    return sample;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    XvfbDisplay display;
    PrivateSessionBus bus;
    QStringList environment;
    QString where = QStringLiteral("offscreen");
    if (XvfbDisplay::toolsAvailable() && PrivateSessionBus::toolsAvailable() && display.start() &&
        bus.start()) {
        environment = {"DISPLAY", display.display(),          "QT_QPA_PLATFORM",
                       "xcb",     "DBUS_SESSION_BUS_ADDRESS", bus.address()};
        where = QStringLiteral("Xvfb, private session bus, no tray host");
    }
    const QString reference = QStringLiteral(TRAYBARE_BIN);
    std::vector<Sample> agent, bare;
    for (int round = 0; round < kRounds; ++round) {
        const auto a = StartOnce(TrayagentBin(), environment);
        const auto b = StartOnce(reference, environment);
        if (!a || !b) {
            std::fprintf(stderr, "a program did not announce itself\n");
            return 1;
        }
        agent.push_back(*a);
        bare.push_back(*b);
    }
    const auto column = [](const std::vector<Sample> &samples, double Sample::*field) {
        std::vector<double> values;
        for (const Sample &s : samples)
            values.push_back(s.*field);
        return Median(values);
    };
    std::printf("trayagent start-up (%s), medians of %d runs each\n", qPrintable(where), kRounds);
    std::printf("%-28s %12s %12s %8s\n", "", "trayagent", "bare Qt tray", "ratio");
    const struct
    {
        const char *name;
        double Sample::*field;
    } rows[] = {{"start to WHOIAM (ms)", &Sample::ms},
                {"resident memory (kB)", &Sample::rssKb},
                {"private memory (kB)", &Sample::privateKb}};
    for (const auto &row : rows) {
        const double a = column(agent, row.field);
        const double b = column(bare, row.field);
        std::printf("%-28s %12.1f %12.1f %8.2f\n", row.name, a, b, b > 0 ? a / b : 0.0);
    }
    return 0;
}
