// A clipboard change with 1,000 copied files, from the clipboard's content to the CLIPCHANGE
// line: the address list read, each file's kind, size and local time asked of the file system,
// the JSON line written. Beside it, the same work done with Qt's own pieces (QMimeData's
// addresses, QFileInfo, QJsonDocument). Also the line's size.
#include "benchreport.h"
#include "support/fakeclipboard.h"
#include "transfermon/clipboardchange.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Files of a few bytes each, in one temporary folder for the whole run.
const QStringList &Files(int count)
{
    // Static, so the folder and its files stay for the whole run and are removed when the program
    // ends; calls from both benchmarks share them.
    static QTemporaryDir dir;
    static QStringList files;
    // Files are only ever added, so a later call with a smaller count still returns the longer
    // list; callers therefore take mid(0, count). For example, Files(1000) then Files(10) still
    // returns 1,000 paths.
    while (files.size() < count) {
        const QString path =
            QDir(dir.path())
                .filePath(QStringLiteral("Quarterly report %1 (final).xlsx").arg(files.size()));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("data");
        files << path;
    }
    return files;
}

// Written on every iteration and read by main after all runs, so it holds the size of the last
// line built.
std::size_t g_lineBytes = 0;

void BM_ClipboardChangeToLine(benchmark::State &state)
{
    FakeClipboard clipboard;
    clipboard.copyFiles(Files(int(state.range(0))).mid(0, int(state.range(0))));
    for (auto _ : state) {
        const auto change = transfermon::ReadClipboardChange(clipboard, [](int) {});
        // A failed write gives an empty line, which counts as 0 bytes.
        const QByteArray line = transfermon::WriteClipboardMessage(*change).value_or(QByteArray());
        g_lineBytes = std::size_t(line.size());
        benchmark::DoNotOptimize(line.data());
    }
    // Reported as a counter so the line's size appears beside the timings.
    state.counters["line_bytes"] = double(g_lineBytes);
}
BENCHMARK(BM_ClipboardChangeToLine)
    ->Arg(1000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

void BM_SameWorkWithQtJson(benchmark::State &state)
{
    // The address list is built once, outside the timed loop, so only the reading, the file
    // queries and the JSON are measured.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &path : Files(int(state.range(0))).mid(0, int(state.range(0))))
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    for (auto _ : state) {
        QJsonArray files;
        for (const QUrl &url : data.urls()) {
            if (!url.isLocalFile())
                continue;
            const QFileInfo info(url.toLocalFile());
            // Non-local addresses, folders and missing files are skipped. Every path here is a
            // regular file, so all 1,000 entries are kept.
            if (info.isDir() || !info.exists())
                continue;
            files.append(
                QJsonObject{{QStringLiteral("filename"), info.filePath()},
                            {QStringLiteral("type"), QStringLiteral("F")},
                            {QStringLiteral("fSize"), QString::number(info.size())},
                            {QStringLiteral("lastWrite"),
                             info.lastModified().toString(QStringLiteral("yyyyMMddHHmm"))}});
        }
        const QByteArray line =
            QJsonDocument(QJsonObject{{QStringLiteral("command"), QStringLiteral("CLIPCHANGE")},
                                      {QStringLiteral("files"), files}})
                .toJson(QJsonDocument::Compact);
        benchmark::DoNotOptimize(line.data());
    }
}
BENCHMARK(BM_SameWorkWithQtJson)
    ->Arg(1000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    MedianReporter reporter;
    // Unrecognised arguments end the program with exit code 1 before anything is printed.
    if (!RunBenchmarks(argc, argv, reporter))
        return 1;
    // Both medians are converted from seconds to milliseconds. A benchmark that did not run reads
    // as 0, and the ratio is then printed as 0.
    PrintComparison("clipboard change with 1,000 files to its CLIPCHANGE line",
                    reporter.seconds("BM_ClipboardChangeToLine/1000") * 1e3,
                    "the same work with QMimeData, QFileInfo and QJsonDocument",
                    reporter.seconds("BM_SameWorkWithQtJson/1000") * 1e3, "ms",
                    "about 1, well within a change");
    // Divided by the 1,000 files of the Arg above to give the bytes per file.
    std::printf("the CLIPCHANGE line with 1,000 files: %zu bytes (%.0f a file)\n", g_lineBytes,
                double(g_lineBytes) / 1000);
    return 0;
}
