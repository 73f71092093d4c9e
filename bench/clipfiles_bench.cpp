// RECIVECLIPFILE with many files: the line parsed from its bytes and handled by the transfer
// monitor's command table, which puts every file in the transfer queue; beside the reference,
// the same files put straight into a queue (the work the message asks for, without reading it).
// The handler must stay linear in the files: 20,000 of them within a second.
#include "benchreport.h"
#include "platform/system/json.h"
#include "transfermon/commands.h"
#include "transfermon/transferqueue.h"

#include <benchmark/benchmark.h>
#include <mutex>
#include <vector>

namespace {

class ShownWindow : public transfermon::ICommandHost
{
public:
    void BringAppToFront() override {}
    void HideApp() override {}
    bool IsAppVisible() const override { return true; }
    void ControlDisconnect(const QString &) override {}
};

// The message in variants whose files differ: such a message is seen once, so a run must not be
// helped by the values it read an iteration before.
std::vector<QByteArray> clipFilesLines(int files)
{
    std::vector<QByteArray> variants;
    for (int variant = 0; variant < 4; ++variant) {
        const QByteArray v = QByteArray::number(variant);
        QByteArray line = R"({"command":"RECIVECLIPFILE","numfiles":")" +
                          QByteArray::number(files) + R"(","peer":"p1","operation":"RECEIVE")";
        for (int i = 0; i < files; ++i) {
            const QByteArray n = QByteArray::number(i);
            line += ",\"filename" + n + "\":\"/home/user1/Documents/file " + n + '.' + v +
                    ".txt\",\"idfile" + n + "\":\"" + v + '-' + n + "\",\"filesize" + n +
                    "\":\"4096\"";
        }
        variants.push_back(line + '}');
    }
    return variants;
}

void BM_ClipFilesMessage(benchmark::State &state)
{
    const std::vector<QByteArray> lines = clipFilesLines(int(state.range(0)));
    std::size_t next = 0;
    ShownWindow window;
    for (auto _ : state) {
        const QByteArray &line = lines[next++ % lines.size()];
        std::mutex lock;
        transfermon::TFileQueue queue(lock);
        transfermon::TMasterCommands commands(window, queue);
        platform::JsonReader message;
        if (!message.parseUtf8(line)) {
            state.SkipWithError("no parse");
            return;
        }
        commands.Dispatch(message.root().member("command").text(), message);
        if (queue.size() != std::size_t(state.range(0))) {
            state.SkipWithError("files missing from the queue");
            return;
        }
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ClipFilesMessage)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(20000)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

void BM_ClipFilesStraightIntoTheQueue(benchmark::State &state)
{
    const int files = int(state.range(0));
    for (auto _ : state) {
        std::mutex lock;
        transfermon::TFileQueue queue(lock);
        for (int i = 0; i < files; ++i) {
            const QString n = QString::number(i);
            queue.requeue(transfermon::TFileInQueue(
                n, QStringLiteral("/home/user1/Documents/file ") + n + QStringLiteral(".txt"),
                QString(), 0, QStringLiteral("p1"), QStringLiteral("WAITING"),
                QStringLiteral("RECEIVE"), 4096, true, false));
        }
        benchmark::DoNotOptimize(queue.size());
    }
}
BENCHMARK(BM_ClipFilesStraightIntoTheQueue)
    ->Arg(1000)
    ->Arg(20000)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    MedianReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter))
        return 1;
    const double small = reporter.seconds("BM_ClipFilesMessage/1000");
    const double large = reporter.seconds("BM_ClipFilesMessage/20000");
    PrintComparison("RECIVECLIPFILE with 20,000 files, parsed and handled", large * 1e3,
                    "the same files put straight into the queue",
                    reporter.seconds("BM_ClipFilesStraightIntoTheQueue/20000") * 1e3, "ms",
                    "within 1000 ms");
    const double smallQueue = reporter.seconds("BM_ClipFilesStraightIntoTheQueue/1000");
    const double largeQueue = reporter.seconds("BM_ClipFilesStraightIntoTheQueue/20000");
    if (small > 0 && smallQueue > 0)
        std::printf("20,000 files cost %.1f x 1,000 (the queue alone: %.1f x; linear: 20)\n",
                    large / small, largeQueue / smallQueue);
    return 0;
}
