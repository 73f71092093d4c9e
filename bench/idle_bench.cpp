// Wake-ups per second of an idle program: the transfer monitor and the chat window connected to
// the fake master, with nothing to do (no transfers, no messages), beside the bare hidden Qt
// window of the start-up benchmark (bench/startup/barewindow.cpp) started the same way. A
// wake-up is a context switch of any of the program's threads (/proc/<pid>/task/*/status). The
// figure is the median of several windows of a few seconds after the program has settled; the
// target is less than one wake-up a second. Offscreen platform, and X11 (with a private session
// bus, as a desktop has) when Xvfb is installed.
#include "support/fakemaster.h"
#include "support/xvfbdisplay.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int kWindows = 5;
constexpr auto kWindow = 2s;
constexpr auto kSettle = 1500ms;
constexpr double kTarget = 1.0;

// The sum of every thread's context switches; nothing when the process is gone.
std::optional<long long> ContextSwitches(qint64 pid)
{
    const QString taskDir = QStringLiteral("/proc/%1/task").arg(pid);
    const QStringList tasks = QDir(taskDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (tasks.isEmpty())
        return std::nullopt;
    long long total = 0;
    for (const QString &task : tasks) {
        QFile status(taskDir + u'/' + task + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly))
            continue; // the thread has just ended
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:") ||
                line.startsWith("nonvoluntary_ctxt_switches:"))
                total += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
    }
    return total;
}

// Median wake-ups per second over kWindows windows; nothing when the process ended.
std::optional<double> IdleWakeupsPerSecond(qint64 pid)
{
    std::this_thread::sleep_for(kSettle);
    std::vector<double> rates;
    auto before = ContextSwitches(pid);
    for (int i = 0; i < kWindows && before; ++i) {
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(kWindow);
        const auto after = ContextSwitches(pid);
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        if (!after)
            return std::nullopt;
        rates.push_back(double(*after - *before) / spent.count());
        before = after;
    }
    if (rates.empty())
        return std::nullopt;
    std::sort(rates.begin(), rates.end());
    return rates[rates.size() / 2];
}

using Environment = QList<std::pair<QString, QString>>;

void SetEnvironment(FakeMaster &master, const Environment &environment)
{
    for (const auto &[name, value] : environment)
        master.setEnvironment(name, value);
}

// A program connected to the fake master, measured once it has announced itself.
std::optional<double> MeasureProgram(const QString &program, const Environment &environment)
{
    FakeMaster master;
    SetEnvironment(master, environment);
    if (!master.listen() || !master.start(program) || !master.readCommand(QStringLiteral("WHOIAM")))
        return std::nullopt;
    return IdleWakeupsPerSecond(master.programPid());
}

std::string Figure(const std::optional<double> &value)
{
    return value ? QString::number(*value, 'f', 2).toStdString() : std::string("not measured");
}

void Report(const char *platform, const Environment &environment)
{
    const auto bare = MeasureProgram(QStringLiteral(BAREWINDOW_BIN), environment);
    for (const auto &[name, path] :
         {std::pair{"transfermon", TransfermonBin()}, std::pair{"talkpane", TalkpaneBin()}}) {
        const auto figure = MeasureProgram(path, environment);
        std::string ratio = "n/a";
        if (figure && bare)
            ratio = *bare > 0 ? QString::number(*figure / *bare, 'f', 2).toStdString()
                              : (*figure > 0 ? "inf (reference 0)" : "1 (both 0)");
        std::printf("%-9s idle wake-ups/s, median of %d x %llds: %-11s %s, bare hidden window %s, "
                    "ratio %s, target < %.0f/s: %s\n",
                    platform, kWindows, static_cast<long long>(kWindow.count()), name,
                    Figure(figure).c_str(), Figure(bare).c_str(), ratio.c_str(), kTarget,
                    figure && *figure < kTarget ? "met" : "NOT met");
    }
}

} // namespace

int main(int, char **argv)
{
    int appArgc = 1;
    QCoreApplication app(appArgc, argv);
    Report("offscreen", {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}});
    if (XvfbDisplay::toolsAvailable()) {
        XvfbDisplay x;
        if (x.start())
            Report("X11", x.programEnvironment());
        else
            std::printf("X11: not measured (%s)\n", qPrintable(x.error()));
    }
    return 0;
}
