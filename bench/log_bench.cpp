// What the text log costs, each figure beside a reference measured in the same run:
// - the log call on the caller's thread, calls spaced 20 us apart (a busy program, not a flood):
//   p50 and p99 of single calls, beside the log call as first designed (the line built with Qt's
//   date and time, posted to a writer thread that is woken for every line and opens and closes
//   the file for every line);
// - the writer: lines a second from four logging threads until the last line is on disk, beside
//   raw open/write/close of the same bytes line by line;
// - the time a line takes to reach the file (the writer gathers lines for a few milliseconds),
//   beside the writer woken for every line.
// Each call and writer figure is the median of several rounds. An unoptimized build (the test
// build) says so: its figures run high.

#include "foundation/globalvars.h"
#include "foundation/txtfilelog.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRounds = 5;
constexpr auto kSpacing = std::chrono::microseconds(20);
constexpr int kSpacedCalls = 20000;
constexpr int kWarmUpCalls = 1000;
constexpr int kThreads = 4;
constexpr int kLinesPerThread = 5000;
constexpr int kNoHurry = 600000;
constexpr double kTargetP50Us = 1.0;
constexpr double kTargetP99Us = 5.0;
constexpr double kTargetWriterRatio = 0.9;
constexpr int kDiskSamples = 200;
constexpr double kTargetLineToDiskMs = 10.0;

const QString kPrefix = QStringLiteral("1.0.2");
const QString kText =
    QStringLiteral("[TFMain.FileTransferCommand] idfile=1042 progress=57 state=2");

void SetLineValues()
{
    GV_ProcessID = 4312;
    GV_SessionID = 1;
    GV_UserName = QStringLiteral("user1");
    GV_ExeVersion = QStringLiteral("1.0.2");
    GV_DebugMode = true;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool WriteAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

// One line the way the log first appended it: open, write, close.
void AppendLine(const QByteArray &path, const QByteArray &bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    WriteAll(fd, bytes.constData(), bytes.size());
    ::close(fd);
}

// The log call as first designed: the line built with Qt's clock and conversions, posted to a
// writer that waits on a condition variable and so is woken for every line.
class WakePerLineLog
{
public:
    explicit WakePerLineLog(const QString &path)
        : m_path(QFile::encodeName(path))
        , m_writer([this](std::stop_token stop) { Write(stop); })
    {}
    ~WakePerLineLog()
    {
        m_writer.request_stop();
        m_wake.notify_one();
    }

    void Log(const QString &text)
    {
        QString line = u'<' + kPrefix + QStringLiteral("> [") + QString::number(GV_ProcessID) +
                       u'|' + QString::number(GV_SessionID) + u'|' + GV_LogContext + u'|' +
                       GV_UserName + u']' + GV_ExeVersion + QStringLiteral(" - ") +
                       QTime::currentTime().toString(u"hh:mm.ss.zzz") + QStringLiteral(" - ") +
                       text;
        {
            std::lock_guard guard(m_lock);
            m_lines.push_back(std::move(line));
        }
        m_wake.notify_one();
    }

private:
    void Write(std::stop_token stop)
    {
        std::unique_lock guard(m_lock);
        while (!stop.stop_requested()) {
            if (m_lines.empty()) {
                m_wake.wait(guard);
                continue;
            }
            const QString line = std::move(m_lines.front());
            m_lines.pop_front();
            guard.unlock();
            AppendLine(m_path, line.toUtf8() + "\r\n");
            guard.lock();
        }
    }

    const QByteArray m_path;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<QString> m_lines;
    std::jthread m_writer; // last: stopped before the members it uses go away
};

struct Percentiles
{
    double p50;
    double p99;
};

Percentiles PercentilesOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values[values.size() * 99 / 100]};
}

// Calls log once every kSpacing and times each call alone, in microseconds.
Percentiles SpacedCalls(const std::function<void()> &log)
{
    std::vector<double> us;
    us.reserve(kSpacedCalls);
    auto next = Clock::now();
    for (int i = 0; i < kWarmUpCalls + kSpacedCalls; ++i) {
        next += kSpacing;
        while (Clock::now() < next) {
        }
        const auto start = Clock::now();
        log();
        const auto end = Clock::now();
        if (i >= kWarmUpCalls)
            us.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    return PercentilesOf(std::move(us));
}

off_t FileSize(const QByteArray &path)
{
    struct stat st;
    return ::stat(path.constData(), &st) == 0 ? st.st_size : -1;
}

// Milliseconds from a log call until the file has grown, the calls made at random points of
// the writer's cycle.
Percentiles LineToDisk(const std::function<void()> &log, const QByteArray &path)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pauseUs(0, 10000);
    std::vector<double> ms;
    for (int i = 0; i < kDiskSamples; ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(pauseUs(random)));
        const off_t before = FileSize(path);
        const auto start = Clock::now();
        log();
        while (FileSize(path) == before) {
        }
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return PercentilesOf(std::move(ms));
}

std::unique_ptr<TTxtFileLog> MakeLog(const QTemporaryDir &dir)
{
    auto log = std::make_unique<TTxtFileLog>(dir.filePath(QStringLiteral("transfermon")),
                                             QStringLiteral(".log"), true);
    log->setPrefix(kPrefix);
    return log;
}

void RemoveFiles(const QTemporaryDir &dir)
{
    for (const QString &name : QDir(dir.path()).entryList(QDir::Files))
        QFile::remove(dir.filePath(name));
}

void ReportCalls()
{
    std::vector<double> p50, p99, refP50, refP99;
    for (int round = 0; round < kRounds; ++round) {
        QTemporaryDir dir;
        {
            auto log = MakeLog(dir);
            const Percentiles ours = SpacedCalls([&log] { log->Log(kText, true); });
            log->Flush(kNoHurry);
            p50.push_back(ours.p50);
            p99.push_back(ours.p99);
        }
        RemoveFiles(dir);
        {
            WakePerLineLog reference(dir.filePath(QStringLiteral("reference.log")));
            const Percentiles theirs = SpacedCalls([&reference] { reference.Log(kText); });
            refP50.push_back(theirs.p50);
            refP99.push_back(theirs.p99);
        }
    }
    const double ours50 = Median(p50), ours99 = Median(p99);
    const double ref50 = Median(refP50), ref99 = Median(refP99);
    std::printf("log call, spaced %lld us: p50 %.2f us, p99 %.2f us; reference (built with "
                "Qt's clock, writer woken per line): p50 %.2f us, p99 %.2f us; ratio p50 %.3f, "
                "p99 %.3f; target p50 <= %.0f us, p99 <= %.0f us\n",
                static_cast<long long>(kSpacing.count()), ours50, ours99, ref50, ref99,
                ours50 / ref50, ours99 / ref99, kTargetP50Us, kTargetP99Us);
}

// Four threads log kLinesPerThread lines each; the time runs until the last is on disk.
double LogFromFourThreads(TTxtFileLog &log)
{
    const auto start = Clock::now();
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&log] {
                for (int i = 0; i < kLinesPerThread; ++i)
                    log.Log(kText, true);
            });
    }
    log.Flush(kNoHurry);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The file's lines, each with its CR LF, without the byte-order mark.
std::vector<QByteArray> LinesOf(const QTemporaryDir &dir)
{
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

void ReportWriter()
{
    std::vector<double> ours, reference;
    std::vector<QByteArray> lines;
    for (int round = 0; round < kRounds; ++round) {
        QTemporaryDir dir;
        {
            auto log = MakeLog(dir);
            ours.push_back(kThreads * kLinesPerThread / LogFromFourThreads(*log));
        }
        lines = LinesOf(dir);
        RemoveFiles(dir);

        const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("raw.log")));
        const auto start = Clock::now();
        for (const QByteArray &line : lines)
            AppendLine(path, line);
        reference.push_back(static_cast<double>(lines.size()) /
                            std::chrono::duration<double>(Clock::now() - start).count());
    }
    if (lines.size() != static_cast<std::size_t>(kThreads * kLinesPerThread)) {
        std::printf("log writer: %zu of %d lines reached the file\n", lines.size(),
                    kThreads * kLinesPerThread);
        return;
    }
    const double figure = Median(ours), ref = Median(reference);
    std::printf("log writer, %d threads logging: %.0f lines/s; reference (raw open/write/close "
                "per line, same bytes): %.0f lines/s; ratio %.2f; target >= %.1f\n",
                kThreads, figure, ref, figure / ref, kTargetWriterRatio);
}

void ReportLineToDisk()
{
    QTemporaryDir dir;
    Percentiles ours{};
    {
        auto log = MakeLog(dir);
        const QByteArray path = QFile::encodeName(dir.filePath(
            QStringLiteral("transfermon_%1.log").arg(QDate::currentDate().toString(u"yyyyMMdd"))));
        ours = LineToDisk([&log] { log->Log(kText, true); }, path);
    }
    const QString referencePath = dir.filePath(QStringLiteral("reference.log"));
    WakePerLineLog reference(referencePath);
    const Percentiles theirs =
        LineToDisk([&reference] { reference.Log(kText); }, QFile::encodeName(referencePath));
    std::printf("line to disk: p50 %.2f ms, p99 %.2f ms; reference (writer woken per line): p50 "
                "%.2f ms, p99 %.2f ms; ratio p99 %.1f; target about %.0f ms\n",
                ours.p50, ours.p99, theirs.p50, theirs.p99, ours.p99 / theirs.p99,
                kTargetLineToDiskMs);
}

} // namespace

int main()
{
#ifndef __OPTIMIZE__
    std::printf("unoptimized build: the figures run high; an optimized build measures what the "
                "programs ship\n");
#endif
    SetLineValues();
    ReportCalls();
    ReportWriter();
    ReportLineToDisk();
    return 0;
}
