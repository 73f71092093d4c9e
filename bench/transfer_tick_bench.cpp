// The transfer monitor's refresh tick with 1,000 transfers that all move on every tick: the
// main thread's time per tick (the budget is the 50 ms between ticks), without and with the
// visible part of the window painted, the master's 1,000 FILETRANS lines of one round, and the
// process's memory with the rows in place. Offscreen platform.
#include "frame/framevars.h"
#include "frame/windowhelpers.h"
#include "support/stilltaskbar.h"
#include "transfermon/mainform.h"
#include "transfermon/transferbox.h"
#include "transfermon/transferqueue.h"

#include <QApplication>
#include <QFile>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

// All 1,000 transfers move on every round, so each tick has a full list of changed rows to
// refresh.
constexpr int kTransfers = 1000;
constexpr double kTickBudgetMs = 50.0;

// Set in main before any benchmark runs. Both benchmarks drive this one shared window, so rows and
// queue state carry over from one benchmark to the next.
transfermon::TFmain *g_form = nullptr;

// Returns 0 when the status file cannot be opened or has no VmRSS line. The kernel gives the
// figure in kB, so a line "VmRSS:   204800 kB" gives 204800 / 1024 = 200 MB.
double ResidentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            // After "VmRSS:" is cut off and the rest is trimmed, "204800 kB" is left; its first
            // word is the number.
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
        }
    }
    return 0;
}

// Sizes grow by 4,096 bytes per id: transfer 2 is 1,008,192 bytes. The last argument is true for
// every tenth transfer.
transfermon::TFileInQueue Transfer(int i, int progress)
{
    return transfermon::TFileInQueue(
        QString::number(i), QStringLiteral("/home/user/Downloads/file-%1.bin").arg(i), QString(),
        progress, QStringLiteral("c1"), QStringLiteral("TRANSFERING"), QStringLiteral("RECEIVE"),
        1000000LL + i * 4096LL, false, i % 10 == 0);
}

// Every transfer one percent further, as the master's reports of one round leave the queue.
void MoveAll(int round)
{
    for (int i = 0; i < kTransfers; ++i) {
        // Progress is (round + i) % 100, so each transfer is one percent further than in the round
        // before and wraps from 99 to 0. For example, at round 5, transfer 98 is at 3.
        transfermon::TFileInQueue item = Transfer(i, (round + i) % 100);
        item.setStartedNow(false);
        transfermon::GV_FileInQueue.report(item);
    }
}

void Counters(benchmark::State &state)
{
    state.counters["transfers"] = kTransfers;
    state.counters["budget_ms"] = kTickBudgetMs;
    state.counters["rss_MB"] = ResidentMegabytes();
}

// Argument 1: the visible part of the window is painted after each tick.
void BM_Tick(benchmark::State &state)
{
    const bool paint = state.range(0) != 0;
    int round = 0;
    for (auto _ : state) {
        // Filling the queue is left out of the timing, so only the tick, and the paint when asked
        // for, is measured.
        state.PauseTiming();
        MoveAll(++round);
        state.ResumeTiming();
        g_form->RunRefreshTick();
        if (paint) {
            g_form->repaint();
        }
    }
    Counters(state);
}
BENCHMARK(BM_Tick)
    ->ArgName("paint")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

void BM_FileTransRound(benchmark::State &state)
{
    // The lines are built once, outside the timed loop. Their progress does not depend on the
    // round, so every iteration sends the same 1,000 lines.
    QList<QByteArray> lines;
    for (int i = 0; i < kTransfers; ++i) {
        lines << QStringLiteral(R"({"command":"FILETRANS","idfile":"%1","filename":)"
                                R"("/home/user/Downloads/file-%1.bin","destination":"",)"
                                R"("progress":"%2","control":"c1","operation":"RECEIVE",)"
                                R"("status":"TRANSFERING","filesize":"1000000",)"
                                R"("OnClipboard":"0","DragDropFile":"0"})")
                     .arg(i)
                     .arg(i % 100)
                     .toUtf8();
    }
    for (auto _ : state) {
        for (const QByteArray &line : lines) {
            g_form->masterLink().dataIn(line, true);
        }
    }
    Counters(state);
}
BENCHMARK(BM_FileTransRound)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt gets an argv holding only the program name, so the benchmark switches in argv never reach
    // QApplication.
    int qtArgc = 1;
    char name[] = "transfer_tick_bench";
    char *qtArgv[] = {name, nullptr};
    QApplication app(qtArgc, qtArgv);
    QApplication::setQuitOnLastWindowClosed(false);

    benchmark::Initialize(&argc, argv);
    // Anything left after benchmark::Initialize has taken its own switches ends the program with
    // 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    GV_FatherPID = 0;
    auto form = std::make_unique<transfermon::TFmain>(std::make_unique<StillTaskbar>());
    g_form = form.get();
    GF_SetMainForm(g_form);
    form->show();
    QApplication::processEvents();
    // The baseline is read with the window shown and the queue still empty.
    const double before = ResidentMegabytes();
    MoveAll(0);
    form->RunRefreshTick();
    QApplication::processEvents();
    // Events are processed before this reading. Per-transfer cost is (withRows − before) × 1024 /
    // 1000; for example, 60 MB to 62 MB gives 2.05 KB.
    const double withRows = ResidentMegabytes();
    std::printf("rows: %d; resident memory: %.1f MB with the window shown, %.1f MB with the rows "
                "and their queued transfers (%.1f KB a transfer); tick budget %.0f ms\n",
                form->transferList().count(), before, withRows,
                (withRows - before) * 1024.0 / kTransfers, kTickBudgetMs);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    GF_SetMainForm(nullptr);
    // The form is unregistered and AppClosing is set before the form is destroyed.
    AppClosing = true;
    form.reset();
    return 0;
}
