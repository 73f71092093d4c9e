// What the text log costs: the caller's price of one log call (the user interface must never
// wait on the disk), and how many lines a second the one writer thread puts into a file when
// four threads log at once, beside the same bytes written through one open buffered file (the
// limit of this machine for the bytes alone). The summary line gives both rates and their ratio.

#include "foundation/globalvars.h"
#include "foundation/txtfilelog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kThreads = 4;
constexpr int kLinesPerThread = 5000;
constexpr int kLines = kThreads * kLinesPerThread;
constexpr int kNoHurry = 600000;

double g_logLinesPerSecond = 0;
double g_fileLinesPerSecond = 0;

void SetLineValues()
{
    GV_ProcessID = 4312;
    GV_SessionID = 1;
    GV_UserName = QStringLiteral("user1");
    GV_ExeVersion = QStringLiteral("1.0.2");
    GV_DebugMode = true;
}

const QString kText =
    QStringLiteral("[TFMain.FileTransferCommand] idfile=1042 progress=57 state=2");

std::unique_ptr<TTxtFileLog> MakeLog(const QTemporaryDir &dir)
{
    auto log = std::make_unique<TTxtFileLog>(dir.filePath(QStringLiteral("transfermon")),
                                             QStringLiteral(".log"), true);
    log->setPrefix(QStringLiteral("1.0.2"));
    return log;
}

// Four threads log kLinesPerThread lines each; done when the writer has written them all.
void LogFromFourThreads(TTxtFileLog &log)
{
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&log] {
                for (int i = 0; i < kLinesPerThread; ++i)
                    log.Log(kText, true);
            });
    }
    log.Flush(kNoHurry);
}

void RemoveLogFiles(const QTemporaryDir &dir)
{
    for (const QString &name : QDir(dir.path()).entryList(QDir::Files))
        QFile::remove(dir.filePath(name));
}

// The caller's side only; the writer drains in the background, and is waited for outside the
// timing now and then so that the queue does not grow without end.
void BM_LogCall(benchmark::State &state)
{
    SetLineValues();
    const bool error = state.range(0) != 0;
    GV_DebugMode = false; // range 0: a debug line that is dropped at the call
    QTemporaryDir dir;
    auto log = MakeLog(dir);
    std::int64_t n = 0;
    for (auto _ : state) {
        log->Log(kText, error);
        if (++n % 4096 == 0) {
            state.PauseTiming();
            log->Flush(kNoHurry);
            RemoveLogFiles(dir);
            state.ResumeTiming();
        }
    }
    log->Flush(kNoHurry);
    state.SetLabel(error ? "error line, queued" : "debug line, debug off");
}
BENCHMARK(BM_LogCall)->Arg(1)->Arg(0)->MinTime(0.2);

void BM_LogFourThreadsIntoOneFile(benchmark::State &state)
{
    SetLineValues();
    QTemporaryDir dir;
    auto log = MakeLog(dir);
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        LogFromFourThreads(*log);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        RemoveLogFiles(dir);
        state.ResumeTiming();
    }
    g_logLinesPerSecond = static_cast<double>(kLines) * state.iterations() / seconds;
    state.counters["lines_per_s"] = g_logLinesPerSecond;
}
BENCHMARK(BM_LogFourThreadsIntoOneFile)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The lines as the log wrote them, each with its CR LF.
std::vector<QByteArray> SampleLines()
{
    SetLineValues();
    QTemporaryDir dir;
    auto log = MakeLog(dir);
    LogFromFourThreads(*log);
    const QStringList files = QDir(dir.path()).entryList(QDir::Files);
    QFile file(dir.filePath(files.value(0)));
    std::vector<QByteArray> lines;
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    for (const QByteArray &line : bytes.split('\n'))
        if (!line.isEmpty())
            lines.push_back(line + '\n');
    return lines;
}

void BM_SameBytesThroughOneBufferedFile(benchmark::State &state)
{
    const std::vector<QByteArray> lines = SampleLines();
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("buffered.log")));
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::FILE *file = std::fopen(path.constData(), "ab");
        if (!file) {
            state.SkipWithError("cannot open the file");
            return;
        }
        for (const QByteArray &line : lines)
            std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), file);
        std::fclose(file);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        std::remove(path.constData());
        state.ResumeTiming();
    }
    g_fileLinesPerSecond = static_cast<double>(lines.size()) * state.iterations() / seconds;
    state.counters["lines_per_s"] = g_fileLinesPerSecond;
}
BENCHMARK(BM_SameBytesThroughOneBufferedFile)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_logLinesPerSecond > 0 && g_fileLinesPerSecond > 0)
        std::printf("log, four threads: %.0f lines/s; one buffered file: %.0f lines/s; "
                    "log/file: %.3f\n",
                    g_logLinesPerSecond, g_fileLinesPerSecond,
                    g_logLinesPerSecond / g_fileLinesPerSecond);
    return 0;
}
