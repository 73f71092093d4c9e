// One long line through the line framer: 64 MiB arriving in 4 KiB reads beside the same bytes in
// 1 MiB reads. The framer must search only what each read brought, so the small reads cost
// about what the large ones do (the search from the start of the buffer on every read made them
// cost the square of the length).
#include "benchreport.h"
#include "platform/ipc/lineframer.h"

#include <benchmark/benchmark.h>

namespace {

constexpr qsizetype kLine = 64 * 1024 * 1024;

void BM_LongLine(benchmark::State &state)
{
    const QByteArray piece(state.range(0), 'x');
    for (auto _ : state) {
        platform::LineFramer framer(true);
        QByteArray line;
        for (qsizetype fed = 0; fed < kLine; fed += piece.size()) {
            framer.append(piece);
            if (framer.next(line)) {
                state.SkipWithError("a line before its end");
                return;
            }
        }
        framer.append("\r\n");
        benchmark::DoNotOptimize(framer.next(line));
    }
    state.SetBytesProcessed(state.iterations() * kLine);
}
BENCHMARK(BM_LongLine)
    ->Arg(4 * 1024)
    ->Arg(1024 * 1024)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    MedianReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter))
        return 1;
    PrintComparison("a 64 MiB line in 4 KiB reads", reporter.seconds("BM_LongLine/4096") * 1e3,
                    "the same line in 1 MiB reads", reporter.seconds("BM_LongLine/1048576") * 1e3,
                    "ms", "ratio about 1");
    return 0;
}
