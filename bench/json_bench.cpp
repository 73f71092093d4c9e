// The pipe messages' JSON. Reading: a FILETRANS line parsed from its UTF-8 bytes with the members
// the transfer monitor's handler takes read as text, as the master link and the handler do; and
// a wide object parsed and its members counted, at 100 to 100,000 members. Each beside Qt's
// QJsonDocument and nlohmann/json doing the same with the same bytes in the same run (nlohmann's
// ordered_json keeps the members' order as the reader does; its plain json sorts them and is
// shown for the wide object, where ordered_json looks for a repeated name at every member).
// Writing a message is shown alone (Qt's writer orders members by name, so it does not do the
// same work).
//
// The summary says whether parsing stays linear: 100,000 members should cost about 10 times
// 10,000.
#include "benchreport.h"
#include "platform/system/json.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <vector>

namespace {

const QByteArray kLine = R"({"command":"FILETRANS","idfile":"12",)"
                         R"("filename":"/home/user1/Documents/report \"final\" 2026.pdf",)"
                         R"("destination":"/home/user1/Downloads","progress":"35","control":"c1",)"
                         R"("operation":"RECEIVE","status":"TRANSFERING","filesize":"2048000",)"
                         R"("OnClipboard":"0","DragDropFile":"0"})";

void BM_WriteMessage(benchmark::State &state)
{
    for (auto _ : state) {
        platform::JsonWriter writer;
        writer.beginObject();
        writer.add(QStringLiteral("command"), QStringLiteral("ABORTDDF"));
        writer.add(QStringLiteral("idfile"), QStringLiteral("1234567"));
        writer.add(QStringLiteral("filename"), QStringLiteral("/home/user/report \"final\".pdf"));
        writer.endObject();
        benchmark::DoNotOptimize(writer.text());
    }
}
BENCHMARK(BM_WriteMessage);

void BM_ReadMessage(benchmark::State &state)
{
    for (auto _ : state) {
        platform::JsonReader reader;
        if (!reader.parseUtf8(kLine)) {
            state.SkipWithError("no parse");
            return;
        }
        const auto members = reader.root().members({"command", "idfile", "filename", "destination",
                                                    "progress", "control", "operation", "status",
                                                    "filesize", "OnClipboard", "DragDropFile"});
        for (const platform::JsonValue &member : members)
            benchmark::DoNotOptimize(member.text());
    }
}
BENCHMARK(BM_ReadMessage)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ReadMessageQt(benchmark::State &state)
{
    static const QString kNames[] = {"command",  "idfile",      "filename",    "destination",
                                     "progress", "control",     "operation",   "status",
                                     "filesize", "OnClipboard", "DragDropFile"};
    for (auto _ : state) {
        const QJsonObject object = QJsonDocument::fromJson(kLine).object();
        for (const QString &name : kNames)
            benchmark::DoNotOptimize(object.value(name).toString());
    }
}
BENCHMARK(BM_ReadMessageQt)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ReadMessageNlohmann(benchmark::State &state)
{
    static const char *const kNames[] = {"command",  "idfile",      "filename",    "destination",
                                         "progress", "control",     "operation",   "status",
                                         "filesize", "OnClipboard", "DragDropFile"};
    for (auto _ : state) {
        const auto object = nlohmann::ordered_json::parse(kLine.cbegin(), kLine.cend());
        for (const char *name : kNames) {
            const auto &text = object.at(name).get_ref<const std::string &>();
            benchmark::DoNotOptimize(QString::fromUtf8(text.data(), qsizetype(text.size())));
        }
    }
}
BENCHMARK(BM_ReadMessageNlohmann)->Repetitions(5)->ReportAggregatesOnly(true);

// Wide objects whose values differ from one variant to the next: a wide message is seen once,
// so a run must not be helped by values it read an iteration before.
std::vector<QByteArray> wideObjects(int members)
{
    std::vector<QByteArray> variants;
    for (int variant = 0; variant < 4; ++variant) {
        QByteArray line = "{";
        for (int i = 0; i < members; ++i)
            line += (i ? ",\"member" : "\"member") + QByteArray::number(i) + "\":\"value" +
                    QByteArray::number(i) + '.' + QByteArray::number(variant) + '"';
        variants.push_back(line + '}');
    }
    return variants;
}

// Parses the wide objects of state's size one after the other; parse gives what it read.
template <typename Parse> void readWideObjects(benchmark::State &state, Parse parse)
{
    const std::vector<QByteArray> lines = wideObjects(int(state.range(0)));
    std::size_t next = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(parse(lines[next++ % lines.size()]));
}

void BM_ReadWideObject(benchmark::State &state)
{
    readWideObjects(state, [&state](const QByteArray &line) {
        platform::JsonReader reader;
        if (!reader.parseUtf8(line))
            state.SkipWithError("no parse");
        return reader.root().childCount();
    });
}

void BM_ReadWideObjectQt(benchmark::State &state)
{
    readWideObjects(state, [](const QByteArray &line) {
        return QJsonDocument::fromJson(line).object().size();
    });
}

void BM_ReadWideObjectNlohmann(benchmark::State &state)
{
    readWideObjects(state, [](const QByteArray &line) {
        return nlohmann::json::parse(line.cbegin(), line.cend()).size();
    });
}

// The time grows with the square of the members: kept to 10,000.
void BM_ReadWideObjectNlohmannOrdered(benchmark::State &state)
{
    readWideObjects(state, [](const QByteArray &line) {
        return nlohmann::ordered_json::parse(line.cbegin(), line.cend()).size();
    });
}

void medianOfThree(benchmark::internal::Benchmark *bench)
{
    bench->RangeMultiplier(10)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(
        benchmark::kMicrosecond);
}

BENCHMARK(BM_ReadWideObject)->Apply(medianOfThree)->Range(100, 100000);
BENCHMARK(BM_ReadWideObjectQt)->Apply(medianOfThree)->Range(100, 100000);
BENCHMARK(BM_ReadWideObjectNlohmann)->Apply(medianOfThree)->Range(10000, 100000);
BENCHMARK(BM_ReadWideObjectNlohmannOrdered)->Apply(medianOfThree)->Range(1000, 10000);

} // namespace

int main(int argc, char **argv)
{
    MedianReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter))
        return 1;
    PrintComparison("read a FILETRANS line (parse its bytes, 11 members as text)",
                    reporter.seconds("BM_ReadMessage") * 1e9, "Qt's QJsonDocument, same reads",
                    reporter.seconds("BM_ReadMessageQt") * 1e9, "ns",
                    "no bound of its own (the master-pipe path's is in bench_pipe_bench)");
    PrintComparison("read a FILETRANS line (parse its bytes, 11 members as text)",
                    reporter.seconds("BM_ReadMessage") * 1e9,
                    "nlohmann/json (ordered_json), same reads",
                    reporter.seconds("BM_ReadMessageNlohmann") * 1e9, "ns", "-");
    const double small = reporter.seconds("BM_ReadWideObject/10000");
    const double large = reporter.seconds("BM_ReadWideObject/100000");
    const double smallQt = reporter.seconds("BM_ReadWideObjectQt/10000");
    const double largeQt = reporter.seconds("BM_ReadWideObjectQt/100000");
    if (small > 0 && large > 0) {
        PrintComparison("parse a wide object, per member at 100,000 members", large / 1e5 * 1e9,
                        "Qt's QJsonDocument, same parse", largeQt / 1e5 * 1e9, "ns", "-");
        PrintComparison("parse a wide object, per member at 100,000 members", large / 1e5 * 1e9,
                        "nlohmann/json (json, members sorted), same parse",
                        reporter.seconds("BM_ReadWideObjectNlohmann/100000") / 1e5 * 1e9, "ns",
                        "-");
        const double growth = large / small;
        // Linear within the noise of a shared machine: 10 times the members, at most 13 times
        // the time.
        std::printf("wide object: 100,000 members cost %.1f x 10,000 (Qt: %.1f x); target about "
                    "10 x: %s\n",
                    growth, smallQt > 0 ? largeQt / smallQt : 0.0,
                    growth <= 13 ? "linear" : "NOT linear");
        const double ordered = reporter.seconds("BM_ReadWideObjectNlohmannOrdered/10000");
        const double orderedSmall = reporter.seconds("BM_ReadWideObjectNlohmannOrdered/1000");
        if (ordered > 0 && orderedSmall > 0)
            std::printf("nlohmann/json (ordered_json), wide object: %.0f us at 10,000 members "
                        "(the reader: %.0f us), %.1f x 1,000\n",
                        ordered * 1e6, small * 1e6, ordered / orderedSmall);
    }
    return 0;
}
