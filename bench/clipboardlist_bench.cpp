// A copy of many files on the desktop: a clipboard change whose address list ("text/uri-list",
// as the X selection gives it) names 10,000 or 100,000 empty files of one temporary folder, made
// once and removed at the end.
//
// CPU: the change from its content to its CLIPCHANGE line (the list taken, walked once, each file
// described, the line written and made UTF-8), all on one thread; beside the reference, the same
// list parsed and each file stat'ed in a bare loop (plain C++ and POSIX, nothing of Qt a file).
// Medians of five repetitions.
//
// The monitor's path as it runs: the clipboard mirror handles the change, describes the files
// away from its main thread, and sends the line through the master link to a master in a child
// process, which reads it whole. Its wall time to the line's end at the master, the main thread's
// longest stretch without its event loop (a timer every millisecond on it measures the gaps), and
// the process's peak memory above its rest (the high-water mark reset before the change, the
// list's bytes made after it); the reference's bare loop runs on the main thread and is measured
// the same way. Each run is a process of its own (this program started again), at rest after a
// small change of ten files, so that no run reuses memory an earlier one left. Medians of five
// runs.
//
//   bench_clipboardlist_bench [google benchmark switches]
#include "benchreport.h"
#include "benchtools.h"
#include "frame/framevars.h"
#include "frame/masterlink.h"
#include "platform/desktop/selectioncontent.h"
#include "support/fakeclipboard.h"
#include "transfermon/clipagentserver.h"
#include "transfermon/clipboardchange.h"
#include "transfermon/clipboardmirror.h"
#include "transfermon/clipfilelist.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMimeData>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <malloc.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kSmall = 10'000;
constexpr int kLarge = 100'000;
constexpr int kRuns = 5;

using Clock = std::chrono::steady_clock;

// The folder of the files and the address list of the first n of them.
struct Files
{
    std::string folder;
    QByteArray addresses(int n) const
    {
        QByteArray list;
        for (int i = 0; i < n; ++i)
            list += "file://" + QByteArray::fromStdString(folder) + "/file%20" +
                    QByteArray::number(i).rightJustified(6, '0') + ".txt\r\n";
        return list;
    }
    std::string path(int i) const
    {
        char name[32];
        std::snprintf(name, sizeof name, "/file %06d.txt", i);
        return folder + name;
    }
};

Files g_files;

bool MakeFiles(int count)
{
    char folder[] = "/tmp/clipbench-XXXXXX";
    if (!::mkdtemp(folder))
        return false;
    g_files.folder = folder;
    for (int i = 0; i < count; ++i) {
        const int fd = ::open(g_files.path(i).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        ::close(fd);
    }
    return true;
}

void RemoveFiles(int count)
{
    for (int i = 0; i < count; ++i)
        ::unlink(g_files.path(i).c_str());
    ::rmdir(g_files.folder.c_str());
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    const char lower = char(c | 0x20);
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// The reference: each "file://" address of the list decoded to its path and stat'ed.
int BareParseAndStat(const QByteArray &list)
{
    int files = 0;
    std::string path;
    std::string_view rest(list.constData(), size_t(list.size()));
    while (!rest.empty()) {
        const size_t lineEnd = std::min(rest.find('\n'), rest.size());
        std::string_view line = rest.substr(0, lineEnd);
        rest.remove_prefix(std::min(lineEnd + 1, rest.size()));
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.remove_suffix(1);
        if (!line.starts_with("file://"))
            continue;
        line.remove_prefix(7);
        const size_t slash = line.find('/');
        if (slash == std::string_view::npos)
            continue;
        line.remove_prefix(slash);
        path.clear();
        for (size_t i = 0; i < line.size(); ++i) {
            const int high = line[i] == '%' && i + 2 < line.size() ? HexValue(line[i + 1]) : -1;
            const int low = high >= 0 ? HexValue(line[i + 2]) : -1;
            if (low >= 0) {
                path += char(high * 16 + low);
                i += 2;
            } else {
                path += line[i];
            }
        }
        struct stat info = {};
        if (::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
            ++files;
    }
    return files;
}

std::size_t g_lineBytes[2] = {};

void BM_ChangeToLine(benchmark::State &state)
{
    const int n = int(state.range(0));
    FakeClipboard clipboard;
    auto content = std::make_unique<platform::SelectionContent>();
    content->setAddressList(g_files.addresses(n));
    clipboard.copy(std::move(content));
    for (auto _ : state) {
        const auto change = transfermon::ReadClipboardChange(clipboard, [](int) {});
        const QByteArray line =
            change ? transfermon::WriteClipboardMessage(*change).value_or(QByteArray())
                   : QByteArray();
        if (line.isEmpty()) {
            state.SkipWithError("no line");
            return;
        }
        g_lineBytes[n == kLarge] = std::size_t(line.size());
        benchmark::DoNotOptimize(line.data());
    }
}
BENCHMARK(BM_ChangeToLine)
    ->Arg(kSmall)
    ->Arg(kLarge)
    ->Repetitions(kRuns)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

void BM_BareParseAndStat(benchmark::State &state)
{
    const int n = int(state.range(0));
    const QByteArray list = g_files.addresses(n);
    for (auto _ : state) {
        if (BareParseAndStat(list) != n) {
            state.SkipWithError("files missing");
            return;
        }
    }
}
BENCHMARK(BM_BareParseAndStat)
    ->Arg(kSmall)
    ->Arg(kLarge)
    ->Repetitions(kRuns)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// A master in a child process, forked before anything of Qt exists: it serves the master pipe
// named after its own pid, reads whatever comes and tells the parent of each line end by one
// byte on a pipe.
class DrainMaster
{
public:
    bool start()
    {
        int tell[2];
        if (::pipe2(tell, O_CLOEXEC) != 0)
            return false;
        m_pid = ::fork();
        if (m_pid < 0)
            return false;
        if (m_pid == 0) {
            ::close(tell[0]);
            serve(tell[1]);
        }
        ::close(tell[1]);
        m_lineEnds = tell[0];
        char ready = 0;
        return ::read(m_lineEnds, &ready, 1) == 1;
    }
    ~DrainMaster()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    pid_t pid() const { return m_pid; }
    int lineEnds() const { return m_lineEnds; }

private:
    [[noreturn]] static void serve(int tell)
    {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string name = "clientremotepipeipworks" + std::to_string(::getpid());
        std::memcpy(address.sun_path + 1, name.data(), name.size());
        const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        if (::bind(server, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
            ::listen(server, 4) != 0 || ::write(tell, "r", 1) != 1)
            ::_exit(1);
        std::vector<char> bytes(1 << 16);
        for (;;) {
            const int connection = ::accept(server, nullptr, nullptr);
            if (connection < 0)
                ::_exit(1);
            ssize_t got = 0;
            while ((got = ::read(connection, bytes.data(), bytes.size())) > 0) {
                const std::string ends(size_t(std::count(bytes.data(), bytes.data() + got, '\n')),
                                       'l');
                if (!ends.empty() && ::write(tell, ends.data(), ends.size()) < 0)
                    ::_exit(1);
            }
            ::close(connection);
        }
    }

    pid_t m_pid = -1;
    int m_lineEnds = -1;
};

// Freed memory back to the system and the high-water mark down to what is resident now; the
// resident kilobytes then.
double RestAfterReset()
{
    ::malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    return StatusKb(::getpid(), "VmRSS:");
}

struct Figures
{
    double wallMs = 0;
    double stretchMs = 0;
    double peakMb = 0;
};

// Runs what start begins on the main thread's loop until done() holds, with a timer every
// millisecond on the loop measuring its longest gap.
Figures Measure(const std::function<void()> &start, QSocketNotifier *progress,
                const std::function<bool()> &done)
{
    const double rest = RestAfterReset();
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    Clock::time_point last = Clock::now();
    Clock::duration longest{};
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const Clock::time_point now = Clock::now();
        longest = std::max(longest, now - last);
        last = now;
    });
    const auto check = [&] {
        if (done())
            loop.quit();
    };
    QMetaObject::Connection watch;
    if (progress)
        watch = QObject::connect(progress, &QSocketNotifier::activated, check);
    tick.start(1);
    const Clock::time_point began = Clock::now();
    last = began;
    QTimer::singleShot(0, [&] {
        start();
        check();
    });
    QTimer::singleShot(120'000, &loop, &QEventLoop::quit); // a hang, not a figure
    loop.exec();
    const Clock::time_point ended = Clock::now();
    tick.stop();
    QObject::disconnect(watch);
    longest = std::max(longest, ended - last);
    using Ms = std::chrono::duration<double, std::milli>;
    return {Ms(ended - began).count(), Ms(longest).count(),
            (StatusKb(::getpid(), "VmHWM:") - rest) / 1024.0};
}

Figures Median(std::vector<Figures> runs)
{
    const auto median = [&](double Figures::*field) {
        std::sort(runs.begin(), runs.end(),
                  [&](const Figures &a, const Figures &b) { return a.*field < b.*field; });
        return runs[runs.size() / 2].*field;
    };
    return {median(&Figures::wallMs), median(&Figures::stretchMs), median(&Figures::peakMb)};
}

// The monitor's clipboard mirror against the drain master; the figures of each list size.
class MonitorPath
{
public:
    explicit MonitorPath(DrainMaster &master)
        : m_master(master)
        , m_notifier(master.lineEnds(), QSocketNotifier::Read)
    {
        GV_FatherPID = std::int32_t(master.pid());
        QObject::connect(&m_notifier, &QSocketNotifier::activated, [this] {
            char ends[256];
            const ssize_t got = ::read(m_master.lineEnds(), ends, sizeof ends);
            m_lineEnds += got > 0 ? int(got) : 0;
        });
    }
    bool connect()
    {
        if (!m_link.ConnectToMasterPipe())
            return false;
        QEventLoop loop;
        QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
        QObject::connect(&m_notifier, &QSocketNotifier::activated, &loop, [&] {
            if (m_lineEnds > 0)
                loop.quit();
        });
        loop.exec();
        return m_lineEnds > 0; // the announcement
    }

    Figures run(const QByteArray &list)
    {
        const int before = m_lineEnds;
        const Figures figures = Measure(
            [&] {
                // The list's bytes as a read of the selection leaves them, made after the rest.
                auto content = std::make_unique<platform::SelectionContent>();
                content->setAddressList(QByteArray(list.constData(), list.size()));
                m_clipboard.copy(std::move(content));
            },
            &m_notifier, [&] { return m_lineEnds > before; });
        // Nothing is kept for the next run.
        m_clipboard.copy(std::make_unique<QMimeData>());
        return figures;
    }

private:
    DrainMaster &m_master;
    QSocketNotifier m_notifier;
    int m_lineEnds = 0;
    frame::MasterLink m_link{frame::MasterLinkConfig::transfermon()};
    transfermon::TConnectedIdsOnPipe m_registry;
    std::unique_ptr<transfermon::TFileClipBoardReceived> m_received;
    transfermon::TClipAgentServer m_agents{m_link, m_registry, m_received};
    FakeClipboard m_clipboard;
    transfermon::TClipboardMirror m_mirror{&m_clipboard, m_link, m_agents, m_registry, [](int) {}};
};

Figures BareLoopOnTheMainThread(const QByteArray &list)
{
    bool finished = false;
    return Measure(
        [&] {
            const QByteArray bytes(list.constData(), list.size());
            benchmark::DoNotOptimize(BareParseAndStat(bytes));
            finished = true;
        },
        nullptr, [&] { return finished; });
}

void PrintPath(int n, const Figures &monitor, const Figures &bare)
{
    const std::string what = "a change of " + std::to_string(n) + " files";
    PrintComparison((what + ", change to its whole line at the master, wall").c_str(),
                    monitor.wallMs, "the bare loop on the main thread", bare.wallMs, "ms", "");
    PrintComparison((what + ", the main thread's longest stretch").c_str(), monitor.stretchMs,
                    "the bare loop holds it", bare.stretchMs, "ms", "at most 500 ms");
    std::printf("%s, peak memory above rest: %.1f MB; the bare loop: %.1f MB; the line itself "
                "(UTF-8): %.1f MB; target at most 80 MB (at 100,000 files)\n",
                what.c_str(), monitor.peakMb, bare.peakMb,
                double(g_lineBytes[n == kLarge]) / (1024.0 * 1024.0));
}

// One change measured in a process of its own, so that it starts at rest and no earlier run left
// memory for it to reuse: "monitor" or "bare", the files' folder, how many. Prints the figures.
int OneChange(const char *mode, const char *folder, int n, int argc, char **argv)
{
    const bool monitorPath = std::strcmp(mode, "monitor") == 0;
    DrainMaster master;
    if (monitorPath && !master.start())
        return 1;
    QCoreApplication app(argc, argv);
    g_files.folder = folder;
    const QByteArray list = g_files.addresses(n);
    // A first small change makes what is made once (the zone's rules, the toolkit's tables).
    const QByteArray warmUp = g_files.addresses(10);
    Figures figures;
    if (monitorPath) {
        MonitorPath path(master);
        if (!path.connect())
            return 1;
        path.run(warmUp);
        figures = path.run(list);
    } else {
        BareLoopOnTheMainThread(warmUp);
        figures = BareLoopOnTheMainThread(list);
    }
    std::printf("%f %f %f\n", figures.wallMs, figures.stretchMs, figures.peakMb);
    return 0;
}

std::optional<Figures> RunOneChange(const char *mode, int n)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--one-change"), QString::fromLatin1(mode),
                 QString::fromStdString(g_files.folder), QString::number(n)});
    if (!child.waitForFinished(300'000) || child.exitCode() != 0)
        return std::nullopt;
    const QList<QByteArray> values = child.readAllStandardOutput().trimmed().split(' ');
    if (values.size() != 3)
        return std::nullopt;
    return Figures{values[0].toDouble(), values[1].toDouble(), values[2].toDouble()};
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 5 && std::strcmp(argv[1], "--one-change") == 0)
        return OneChange(argv[2], argv[3], std::atoi(argv[4]), argc, argv);
    QCoreApplication app(argc, argv);
    if (!MakeFiles(kLarge)) {
        std::fprintf(stderr, "the files could not be made\n");
        RemoveFiles(kLarge);
        return 1;
    }
    MedianReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter)) {
        RemoveFiles(kLarge);
        return 1;
    }
    for (const int n : {kSmall, kLarge}) {
        const std::string label = "/" + std::to_string(n);
        const std::string what = "clipboard change of " + std::to_string(n) +
                                 " files to its CLIPCHANGE line, CPU on one thread";
        PrintComparison(what.c_str(), reporter.seconds("BM_ChangeToLine" + label) * 1e3,
                        "the same list parsed and each file stat'ed in a bare loop",
                        reporter.seconds("BM_BareParseAndStat" + label) * 1e3, "ms", "");
    }
    const double small = reporter.seconds("BM_ChangeToLine/10000");
    const double smallBare = reporter.seconds("BM_BareParseAndStat/10000");
    if (small > 0 && smallBare > 0)
        std::printf("100,000 files cost %.1f x 10,000 (the bare loop: %.1f x; linear: 10)\n",
                    reporter.seconds("BM_ChangeToLine/100000") / small,
                    reporter.seconds("BM_BareParseAndStat/100000") / smallBare);

    int failed = 0;
    for (const int n : {kSmall, kLarge}) {
        std::vector<Figures> monitorRuns;
        std::vector<Figures> bareRuns;
        for (int run = 0; run < kRuns; ++run) {
            const std::optional<Figures> monitor = RunOneChange("monitor", n);
            const std::optional<Figures> bare = RunOneChange("bare", n);
            if (!monitor || !bare) {
                std::fprintf(stderr, "a measured change failed\n");
                failed = 1;
                continue;
            }
            monitorRuns.push_back(*monitor);
            bareRuns.push_back(*bare);
        }
        if (!monitorRuns.empty())
            PrintPath(n, Median(monitorRuns), Median(bareRuns));
    }
    RemoveFiles(kLarge);
    return failed;
}
