// Cost of the pipe messages: building one, parsing one, and parsing a hostile wide object.
#include "platform/system/json.h"

#include <benchmark/benchmark.h>

namespace {

QString transferMessage()
{
    platform::JsonWriter writer;
    writer.beginObject();
    writer.add(QStringLiteral("command"), QStringLiteral("FILETRANS"));
    writer.add(QStringLiteral("iditem"), QStringLiteral("1234567"));
    writer.add(QStringLiteral("filename"),
               QStringLiteral("/home/user/Documents/report \"final\".pdf"));
    writer.add(QStringLiteral("filesize"), QStringLiteral("1048576"));
    writer.add(QStringLiteral("transferred"), QStringLiteral("524288"));
    writer.add(QStringLiteral("status"), QStringLiteral("INPROGRESS"));
    writer.endObject();
    return writer.text();
}

void BM_WriteMessage(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(transferMessage());
}
BENCHMARK(BM_WriteMessage);

void BM_ParseMessage(benchmark::State &state)
{
    const QString line = transferMessage();
    for (auto _ : state) {
        platform::JsonReader reader;
        benchmark::DoNotOptimize(reader.parse(line));
        benchmark::DoNotOptimize(reader.value(QStringLiteral("$.filename")));
    }
}
BENCHMARK(BM_ParseMessage);

// Many distinct names in one object must stay linear.
void BM_ParseWideObject(benchmark::State &state)
{
    QString line = QStringLiteral("{");
    for (int i = 0; i < state.range(0); ++i)
        line += QStringLiteral("%1\"m%2\":\"v\"").arg(i ? "," : "").arg(i);
    line += u'}';
    for (auto _ : state) {
        platform::JsonReader reader;
        benchmark::DoNotOptimize(reader.parse(line));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseWideObject)->RangeMultiplier(10)->Range(100, 100000)->Complexity();

} // namespace

BENCHMARK_MAIN();
