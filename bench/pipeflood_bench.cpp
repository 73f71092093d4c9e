// Another user's flood of connections on the clipboard agents' pipe. For the seconds of a run a
// process of user "nobody" (tests/support/connectflood) connects to the pipe and hangs up in a
// loop, while a client of the server's own user connects every 100 ms and waits for its
// WHOAREYOU.
//
// Project: the real transfer monitor (offscreen) under the fake master, flooded on
// "transfermoncb<pid>". Reference: a bare server in a process of its own (this program with
// --reference=<pipe>) doing the same work in a plain poll loop: accept, read the peer's
// credentials, close a stranger's connection, send one of its own user the same WHOAREYOU line.
// Figures, medians of the runs: the client's wait for WHOAREYOU (median and longest of a run),
// the stranger's connections refused per second, and the server's memory growth (its peak
// resident memory during the flood above its resident memory before). Targets: every wait
// within 1 s, at most 20 MB of growth.
//
// Needs root (the flood becomes another user); otherwise it says so and ends. --monitor names
// another build of the monitor to measure (an earlier one, say).
//   bench_pipeflood_bench [--runs=N] [--seconds=S] [--monitor=PATH]
#include "benchreport.h"
#include "benchtools.h"
#include "platform/ipc/peercred.h"
#include "platform/ipc/unixsocket.h"
#include "support/fakemaster.h"
#include "support/strangerflood.h"
#include "transfermon/clipagentserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <optional>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kProbeEveryMs = 100;
constexpr int kProbeTimeoutMs = 5000;
const QByteArray kWhoAreYou = QByteArrayLiteral("{\"command\":\"WHOAREYOU\"}\r\n");

// --- the reference server ----------------------------------------------------------------------

int runReferenceServer(const QString &pipe)
{
    QString error;
    const platform::SocketFd listener = platform::ListenAbstract(pipe, &error);
    if (!listener.isValid()) {
        std::fprintf(stderr, "cannot serve %s: %s\n", qPrintable(pipe), qPrintable(error));
        return 1;
    }
    std::printf("listening\n");
    std::fflush(stdout);
    const uid_t own = ::geteuid();
    for (;;) {
        pollfd waiting{listener.get(), POLLIN, 0};
        if (::poll(&waiting, 1, -1) < 0 && errno != EINTR)
            return 1;
        for (;;) {
            const platform::SocketFd connection = platform::AcceptPending(listener);
            if (!connection.isValid())
                break;
            const auto peer = platform::readPeerCredentials(connection.get());
            if (peer && peer->uid == own)
                (void)::send(connection.get(), kWhoAreYou.constData(), size_t(kWhoAreYou.size()),
                             MSG_NOSIGNAL);
        }
    }
}

// --- one run ---------------------------------------------------------------------------------

struct RunResult
{
    double waitMedianMs = 0;
    double waitLongestMs = 0;
    int unanswered = 0;
    double refusedPerSecond = 0;
    double growthMb = 0;
};

// Connects to pipe every kProbeEveryMs until stop, timing each wait for WHOAREYOU.
void probe(const QString &pipe, const std::atomic_bool &stop, std::vector<double> &waitsMs,
           int &unanswered)
{
    while (!stop) {
        const auto start = std::chrono::steady_clock::now();
        const platform::SocketFd socket = platform::ConnectAbstract(pipe, kProbeTimeoutMs, nullptr);
        QByteArray got;
        while (socket.isValid() && !got.contains('\n')) {
            pollfd readable{socket.get(), POLLIN, 0};
            const auto spent = std::chrono::steady_clock::now() - start;
            const int left =
                kProbeTimeoutMs -
                int(std::chrono::duration_cast<std::chrono::milliseconds>(spent).count());
            if (left <= 0 || ::poll(&readable, 1, left) != 1)
                break;
            char buffer[256];
            const ssize_t n = ::recv(socket.get(), buffer, sizeof(buffer), 0);
            if (n <= 0)
                break;
            got.append(buffer, n);
        }
        if (got.contains("WHOAREYOU"))
            waitsMs.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        else
            ++unanswered;
        std::this_thread::sleep_for(std::chrono::milliseconds(kProbeEveryMs));
    }
}

void pumpFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
}

// Floods pipe, served by the process pid, for seconds while probing it.
std::optional<RunResult> floodAndProbe(const QString &pipe, qint64 pid, int seconds)
{
    // The peak resident memory counts from here.
    QFile clearRefs(QStringLiteral("/proc/%1/clear_refs").arg(pid));
    if (!clearRefs.open(QIODevice::WriteOnly) || clearRefs.write("5") != 1)
        return std::nullopt;
    clearRefs.close();
    const double before = StatusKb(pid, "VmRSS:");

    StrangerFlood flood;
    if (!flood.start(pipe, seconds, QStringLiteral("nobody")))
        return std::nullopt;
    std::atomic_bool stop = false;
    std::vector<double> waits;
    int unanswered = 0;
    std::thread probing([&] { probe(pipe, stop, waits, unanswered); });
    // The fake master's side goes on meanwhile.
    const qint64 made = flood.waitForEnd((seconds + 10) * 1000);
    stop = true;
    probing.join();
    const double peak = StatusKb(pid, "VmHWM:");
    if (made <= 0 || waits.empty() || before <= 0 || peak <= 0) {
        std::fprintf(stderr, "the flood run failed: %s\n", flood.output().constData());
        return std::nullopt;
    }
    RunResult result;
    result.waitMedianMs = Median(waits);
    result.waitLongestMs = *std::max_element(waits.begin(), waits.end());
    result.unanswered = unanswered;
    result.refusedPerSecond = double(made) / seconds;
    result.growthMb = (peak - before) / 1024;
    return result;
}

std::optional<RunResult> runMonitor(const QString &program, int seconds)
{
    FakeMaster master;
    if (!master.listen() || !master.start(program) || !master.waitForConnection())
        return std::nullopt;
    pumpFor(1000); // settled
    return floodAndProbe(transfermon::TClipAgentServer::pipeNameFor(master.programPid()),
                         master.programPid(), seconds);
}

std::optional<RunResult> runReference(int seconds)
{
    const QString pipe = QStringLiteral("corvanefloodref%1").arg(::getpid());
    QProcess server;
    server.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--reference=") + pipe});
    if (!server.waitForReadyRead(10000))
        return std::nullopt;
    std::optional<RunResult> result = floodAndProbe(pipe, server.processId(), seconds);
    server.kill();
    server.waitForFinished();
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QString reference = Option(arguments, QStringLiteral("reference"), QString());
    if (!reference.isEmpty())
        return runReferenceServer(reference);
    if (::geteuid() != 0 || !::getpwnam("nobody")) {
        std::printf("skipped: the flood comes from the user nobody, which needs root\n");
        return 0;
    }
    const int runs = Option(arguments, QStringLiteral("runs"), QStringLiteral("3")).toInt();
    const int seconds = Option(arguments, QStringLiteral("seconds"), QStringLiteral("10")).toInt();
    const QString monitor = Option(arguments, QStringLiteral("monitor"), TransfermonBin());

    std::vector<double> waitMedian[2], waitLongest[2], refused[2], growth[2];
    int unanswered[2] = {0, 0};
    for (int run = 0; run < runs; ++run) {
        // Taking turns, so a change in the machine's load falls on both.
        for (const int side : {0, 1}) {
            const std::optional<RunResult> result =
                side == 0 ? runMonitor(monitor, seconds) : runReference(seconds);
            if (!result)
                return 1;
            waitMedian[side].push_back(result->waitMedianMs);
            waitLongest[side].push_back(result->waitLongestMs);
            refused[side].push_back(result->refusedPerSecond);
            growth[side].push_back(result->growthMb);
            unanswered[side] += result->unanswered;
        }
    }
    std::printf("another user's connection flood for %d s, %d runs each, medians:\n", seconds,
                runs);
    const char *bare = "bare poll-loop server doing the same work";
    PrintComparison("transfermon: a same-user client's wait for WHOAREYOU, median",
                    Median(waitMedian[0]), bare, Median(waitMedian[1]), "ms", "within 1,000 ms");
    PrintComparison("transfermon: the same, longest of a run", Median(waitLongest[0]), bare,
                    Median(waitLongest[1]), "ms", "within 1,000 ms");
    PrintComparison("transfermon: the stranger's connections refused", Median(refused[0]), bare,
                    Median(refused[1]), "/s", "none");
    PrintComparison("transfermon: memory growth during the flood", Median(growth[0]), bare,
                    Median(growth[1]), "MB", "at most 20 MB");
    std::printf("clients not answered within %d ms: transfermon %d, reference %d\n",
                kProbeTimeoutMs, unanswered[0], unanswered[1]);
    return unanswered[0] == 0 ? 0 : 1;
}
