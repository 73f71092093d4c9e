// The master pipe's receiving path, with the master and the reader in separate processes (this
// program starts itself again as the reader).
//
// Throughput: the master writes FILETRANS reports of 1,000 transfers as fast as the reader takes
// them. The reader is the master link as the transfer monitor runs it (socket, line framing,
// JSON, its command table into the transfer queue), or the reference: a bare QLocalSocket reader
// that frames the same bytes into lines and decodes each into text. Figure: lines handled per
// second (wall clock, and per second of the reader's main thread on a core); target: at least
// 0.5 x the reference.
//
// Load: the real transfer monitor (offscreen) while its 1,000 transfers are each reported at
// 20 Hz, 20,000 lines a second, pipe to painted rows. Figure: its main thread's share of one core;
// reference: the bare reader under the same load; target: at most 10 % of a core.
//
//   bench_pipe_bench [--runs=N] [--lines=N] [--load-seconds=S]
#include "benchreport.h"
#include "benchtools.h"
#include "frame/masterlink.h"
#include "platform/ipc/unixsocket.h"
#include "support/fakemaster.h"
#include "transfermon/commands.h"
#include "transfermon/transferqueue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kTransfers = 1000;
constexpr int kReportMs = 50; // each transfer 20 times a second

// One report of every transfer; progress makes rounds differ.
QByteArray reportRound(int progress)
{
    QByteArray round;
    for (int i = 0; i < kTransfers; ++i) {
        const QByteArray id = QByteArray::number(i);
        round += R"({"command":"FILETRANS","idfile":")" + id +
                 R"(","filename":"/home/user1/Documents/report )" + id +
                 R"(.pdf","destination":"/home/user1/Downloads","progress":")" +
                 QByteArray::number(progress) +
                 R"(","control":"c1","operation":"RECEIVE","status":"TRANSFERING",)"
                 R"("filesize":"2048000","OnClipboard":"0","DragDropFile":"0"})"
                 "\r\n";
    }
    return round;
}

qint64 threadCpuNs()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// --- the reader process ----------------------------------------------------------------------

// What a reader prints when it has had its lines.
void printReaderResult(qint64 lines, qint64 wallNs, qint64 cpuNs)
{
    std::printf("lines %lld wall_ns %lld cpu_ns %lld\n", static_cast<long long>(lines),
                static_cast<long long>(wallNs), static_cast<long long>(cpuNs));
    std::fflush(stdout);
}

// Counts lines until it has had wanted of them (0: until the pipe closes), then prints.
class Tally
{
public:
    explicit Tally(qint64 wanted)
        : m_wanted(wanted)
    {}
    void start()
    {
        m_clock.start();
        m_cpuStart = threadCpuNs();
    }
    void add()
    {
        if (++m_lines == m_wanted)
            finish();
    }
    void finish()
    {
        if (m_done)
            return;
        m_done = true;
        printReaderResult(m_lines, m_clock.nsecsElapsed(), threadCpuNs() - m_cpuStart);
        QCoreApplication::quit();
    }

private:
    qint64 m_wanted;
    qint64 m_lines = 0;
    QElapsedTimer m_clock;
    qint64 m_cpuStart = 0;
    bool m_done = false;
};

int runBareReader(const QString &pipe, qint64 lines)
{
    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.setServerName(pipe);
    socket.connectToServer();
    if (!socket.waitForConnected(10000))
        return 2;
    Tally tally(lines);
    QByteArray buffer;
    qsizetype scanned = 0;
    qsizetype textSize = 0;
    QObject::connect(&socket, &QLocalSocket::readyRead, [&] {
        buffer += socket.readAll();
        qsizetype start = 0;
        for (qsizetype lf = buffer.indexOf('\n', scanned); lf >= 0;
             lf = buffer.indexOf('\n', start)) {
            const qsizetype end = lf > start && buffer[lf - 1] == '\r' ? lf - 1 : lf;
            textSize += QString::fromUtf8(buffer.constData() + start, end - start).size();
            start = lf + 1;
            tally.add();
        }
        buffer.remove(0, start);
        scanned = buffer.size();
    });
    QObject::connect(&socket, &QLocalSocket::disconnected, [&] { tally.finish(); });
    tally.start();
    QCoreApplication::exec();
    return textSize > 0 ? 0 : 3;
}

// The window as the commands see it: always shown, so a report changes nothing on screen.
class ShownWindow : public transfermon::ICommandHost
{
public:
    void BringAppToFront() override {}
    void HideApp() override {}
    bool IsAppVisible() const override { return true; }
    void ControlDisconnect(const QString &) override {}
};

int runLinkReader(std::int32_t masterPid, qint64 lines)
{
    frame::MasterLinkConfig config = frame::MasterLinkConfig::transfermon();
    config.masterPid = &masterPid;
    frame::MasterLink link(config);
    ShownWindow window;
    std::mutex queueLock;
    transfermon::TFileQueue queue(queueLock);
    transfermon::TMasterCommands commands(window, queue);
    Tally tally(lines);
    QObject::connect(&link, &frame::MasterLink::commandReceived,
                     [&](const QString &command, const platform::JsonReader &message) {
                         if (commands.Dispatch(command, message))
                             tally.add();
                     });
    QObject::connect(&link.pipe(), &platform::PipeClient::disconnected, [&] { tally.finish(); });
    if (!link.ConnectToMasterPipe())
        return 2;
    tally.start();
    QCoreApplication::exec();
    return queue.size() == std::size_t(kTransfers) ? 0 : 3;
}

// --- throughput (the master's side) ----------------------------------------------------------

struct ReaderRun
{
    double linesPerSecond = 0;
    double linesPerCpuSecond = 0;
};

bool sendAll(int fd, const QByteArray &bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n =
            ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

// Serves the master pipe to one reader process of the given kind and writes it lines reports.
std::optional<ReaderRun> runThroughput(const QString &kind, qint64 lines,
                                       const std::vector<QByteArray> &rounds)
{
    const QString pipe = frame::MasterLink::pipeNameFor(std::int32_t(::getpid()));
    QString error;
    const platform::SocketFd listener = platform::ListenAbstract(pipe, &error);
    if (!listener.isValid()) {
        std::fprintf(stderr, "cannot serve %s: %s\n", qPrintable(pipe), qPrintable(error));
        return std::nullopt;
    }
    QProcess reader;
    reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    reader.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--reader=") + kind, QStringLiteral("--pipe=") + pipe,
                  QStringLiteral("--pid=%1").arg(::getpid()),
                  QStringLiteral("--lines=%1").arg(lines)});
    pollfd waiting{listener.get(), POLLIN, 0};
    if (!reader.waitForStarted(10000) || ::poll(&waiting, 1, 10000) != 1)
        return std::nullopt;
    const platform::SocketFd connection = platform::AcceptPending(listener);
    if (!connection.isValid())
        return std::nullopt;
    ::fcntl(connection.get(), F_SETFL, ::fcntl(connection.get(), F_GETFL) & ~O_NONBLOCK);
    if (kind == QLatin1String("link")) { // the announcement comes first
        char c = 0;
        while (::recv(connection.get(), &c, 1, 0) == 1 && c != '\n') {
        }
    }
    for (qint64 sent = 0; sent < lines; sent += kTransfers)
        if (!sendAll(connection.get(), rounds[std::size_t(sent / kTransfers) % rounds.size()]))
            break;
    if (!reader.waitForFinished(120000) || reader.exitCode() != 0) {
        std::fprintf(stderr, "the %s reader failed (exit %d)\n", qPrintable(kind),
                     reader.exitCode());
        return std::nullopt;
    }
    long long got = 0, wallNs = 0, cpuNs = 0;
    if (std::sscanf(reader.readAllStandardOutput().constData(),
                    "lines %lld wall_ns %lld cpu_ns %lld", &got, &wallNs, &cpuNs) != 3 ||
        got != lines || wallNs <= 0 || cpuNs <= 0)
        return std::nullopt;
    return ReaderRun{double(got) * 1e9 / double(wallNs), double(got) * 1e9 / double(cpuNs)};
}

// --- load (the master's side) ----------------------------------------------------------------

// Nanoseconds a thread has run on a core, from the scheduler's statistics.
qint64 threadRunNs(qint64 pid, qint64 tid)
{
    QFile stat(QStringLiteral("/proc/%1/task/%2/schedstat").arg(pid).arg(tid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    return stat.readAll().split(' ').value(0).toLongLong();
}

// The share of one core the reader's main thread takes while 1,000 transfers are reported at
// 20 Hz; -1 when the run failed.
double runLoad(bool transfermon, int seconds, const std::vector<QStringList> &rounds)
{
    FakeMaster master;
    if (!master.listen())
        return -1;
    const bool started =
        transfermon ? master.start(TransfermonBin())
                    : master.startWithArguments(QCoreApplication::applicationFilePath(),
                                                {QStringLiteral("--reader=bare"),
                                                 QStringLiteral("--pipe=") + master.pipeName(),
                                                 QStringLiteral("--lines=0")});
    if (!started || !master.waitForConnection())
        return -1;
    const qint64 pid = master.programPid();
    std::size_t round = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout,
                     [&] { master.sendLines(rounds[round++ % rounds.size()]); });
    tick.start(kReportMs);
    // The first rounds make the rows and show the window; then the steady state is measured.
    const auto pumpFor = [](int ms) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    };
    pumpFor(2000);
    const qint64 before = threadRunNs(pid, pid);
    QElapsedTimer clock;
    clock.start();
    pumpFor(seconds * 1000);
    const qint64 after = threadRunNs(pid, pid);
    const qint64 elapsed = clock.nsecsElapsed();
    if (before < 0 || after < 0 || master.process().state() != QProcess::Running)
        return -1;
    return double(after - before) / double(elapsed);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QString reader = Option(arguments, QStringLiteral("reader"), QString());
    if (reader == QLatin1String("bare"))
        return runBareReader(
            Option(arguments, QStringLiteral("pipe"), QString()),
            Option(arguments, QStringLiteral("lines"), QStringLiteral("0")).toLongLong());
    if (reader == QLatin1String("link"))
        return runLinkReader(
            Option(arguments, QStringLiteral("pid"), QStringLiteral("0")).toInt(),
            Option(arguments, QStringLiteral("lines"), QStringLiteral("0")).toLongLong());

    const int runs = Option(arguments, QStringLiteral("runs"), QStringLiteral("5")).toInt();
    // Whole rounds of the 1,000 transfers.
    const qint64 lines =
        std::max<qint64>(
            1, Option(arguments, QStringLiteral("lines"), QStringLiteral("200000")).toLongLong() /
                   kTransfers) *
        kTransfers;
    const int loadSeconds =
        Option(arguments, QStringLiteral("load-seconds"), QStringLiteral("5")).toInt();
    std::vector<QByteArray> rounds;
    for (int progress = 0; progress < 100; ++progress)
        rounds.push_back(reportRound(progress));

    std::vector<double> bare, link, bareCpu, linkCpu;
    for (int run = 0; run < runs; ++run) {
        // Taking turns, so a change in the machine's load falls on both.
        for (const QString &kind : {QStringLiteral("bare"), QStringLiteral("link")}) {
            const std::optional<ReaderRun> result = runThroughput(kind, lines, rounds);
            if (!result)
                return 1;
            (kind == QLatin1String("bare") ? bare : link).push_back(result->linesPerSecond);
            (kind == QLatin1String("bare") ? bareCpu : linkCpu)
                .push_back(result->linesPerCpuSecond);
        }
    }
    std::printf("%lld lines a run, %d runs each, medians:\n", static_cast<long long>(lines), runs);
    PrintComparison("master link (socket, framing, JSON, command table), lines/s", Median(link),
                    "bare QLocalSocket reader framing and decoding the same bytes", Median(bare),
                    "lines/s", "ratio at least 0.5");
    PrintComparison("the same per second of the reader's main thread on a core", Median(linkCpu),
                    "the bare reader", Median(bareCpu), "lines/s", "ratio at least 0.5");

    std::vector<QStringList> roundLines;
    for (const QByteArray &round : rounds)
        roundLines.push_back(
            QString::fromUtf8(round).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
    const double monitor = runLoad(true, loadSeconds, roundLines);
    const double bareLoad = runLoad(false, loadSeconds, roundLines);
    if (monitor < 0 || bareLoad < 0) {
        std::fprintf(stderr, "the load run failed\n");
        return 1;
    }
    PrintComparison("transfermon's main thread at 20,000 FILETRANS lines/s (1,000 transfers at "
                    "20 Hz, pipe to painted rows), % of a core",
                    monitor * 100, "the bare reader under the same load", bareLoad * 100, "%",
                    "at most 10 %");
    return 0;
}
