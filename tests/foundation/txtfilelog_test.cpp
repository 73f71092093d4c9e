#include "foundation/globalvars.h"
#include "foundation/txtfilelog.h"
#include "support/fakeclock.h"
#include "support/logfiles.h"
#include "support/scopedenv.h"
#include "support/waituntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kNoHurry = 60000; // a flush that only a hung writer could miss

QDateTime At(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

class TxtFileLogTest : public ::testing::Test
{
protected:
    QString base() const { return m_dir.filePath(QStringLiteral("transfermon")); }
    QString fileOf(const QDate &date) const
    {
        return base() + u'_' + date.toString(u"yyyyMMdd") + QStringLiteral(".log");
    }
    std::unique_ptr<TTxtFileLog> makeLog(TLogClock clock)
    {
        return std::make_unique<TTxtFileLog>(base(), QStringLiteral(".log"), true,
                                             std::move(clock));
    }

    ScopedLogGlobals m_globals;
    QTemporaryDir m_dir;
    FakeClock m_clock{At(2026, 3, 1, 14, 5, 9, 123)};
    const QString m_today = fileOf(QDate(2026, 3, 1));
};

struct LineCase
{
    const char *prefix;
    const char *context;
    const char16_t *text;
    QTime time;
    const char16_t *line;
};

class LogLineTest : public TxtFileLogTest, public ::testing::WithParamInterface<LineCase>
{};

// The whole file after one line: mark, line, CR LF, and nothing else.
TEST_P(LogLineTest, WritesTheLineInItsExactForm)
{
    const LineCase &c = GetParam();
    GV_LogContext = QString::fromUtf8(c.context);
    m_clock.set(QDateTime(QDate(2026, 3, 1), c.time));
    auto log = makeLog(m_clock.function());
    log->setPrefix(QString::fromUtf8(c.prefix));

    log->Log(QString::fromUtf16(c.text), true);

    ASSERT_TRUE(log->Flush(kNoHurry));
    EXPECT_EQ(ReadFileBytes(m_today), kUtf8Bom + QString::fromUtf16(c.line).toUtf8() + "\r\n");
}

const LineCase kLineCases[] = {
    {"1.0.2", "", u"Avvio", QTime(14, 5, 9, 123),
     u"<1.0.2> [4312|1||user1]1.0.2 - 14:05.09.123 - Avvio"},
    {"", "ctx", u"[TFMain.FormCreate] ok", QTime(0, 0, 0, 7),
     u"<> [4312|1|ctx|user1]1.0.2 - 00:00.00.007 - [TFMain.FormCreate] ok"},
    {"tm", "", u"Übertragung ✓ 文件", QTime(23, 59, 59, 999),
     u"<tm> [4312|1||user1]1.0.2 - 23:59.59.999 - Übertragung ✓ 文件"},
    // A line break in a text must not start a line of its own.
    {"p", "", u"a\r\nb\nc\rd", QTime(9, 8, 7, 60),
     u"<p> [4312|1||user1]1.0.2 - 09:08.07.060 - a\\r\\nb\\nc\\rd"},
    {"p", "", u"\n", QTime(9, 8, 7, 60), u"<p> [4312|1||user1]1.0.2 - 09:08.07.060 - \\n"},
    {"p", "", u"", QTime(9, 8, 7, 60), u"<p> [4312|1||user1]1.0.2 - 09:08.07.060 - "},
};
INSTANTIATE_TEST_SUITE_P(Lines, LogLineTest, ::testing::ValuesIn(kLineCases));

TEST_F(TxtFileLogTest, LogErrorWritesIdDescriptionAndTimeWithoutMilliseconds)
{
    m_clock.set(At(2026, 3, 1, 8, 9, 10, 456));
    auto log = makeLog(m_clock.function());
    log->setPrefix(QStringLiteral("ignored"));

    log->LogError(7, QStringLiteral("x"));
    log->LogError(4294967295u, QStringLiteral("two\r\nlines"));

    ASSERT_TRUE(log->Flush(kNoHurry));
    EXPECT_EQ(ReadLogLines(m_today),
              (QStringList{QStringLiteral("7|x|2026-03-01 08:09:10.000"),
                           QStringLiteral("4294967295|two\\r\\nlines|2026-03-01 08:09:10.000")}));
}

TEST_F(TxtFileLogTest, NameWithoutDateIsBaseAndExtension)
{
    TTxtFileLog log(base(), QStringLiteral(".txt"), false, m_clock.function());
    log.Log(QStringLiteral("x"), true);
    ASSERT_TRUE(log.Flush(kNoHurry));
    EXPECT_EQ(ReadLogLines(base() + QStringLiteral(".txt")).size(), 1);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), 1);
}

// The mark opens a file the writer creates or finds empty, and is never written twice.
TEST_F(TxtFileLogTest, ByteOrderMarkOnlyAtTheStartOfAFile)
{
    struct Case
    {
        const char *name;
        std::optional<QByteArray> before; // nullopt: no file yet
        QByteArray start;                 // what the file starts with afterwards
        int marks;
    };
    const Case cases[] = {
        {"new file", std::nullopt, kUtf8Bom, 1},
        {"existing empty file", QByteArray(), kUtf8Bom, 1},
        {"existing file with text", QByteArray("old\r\n"), QByteArray("old\r\n"), 0},
        {"existing file with its mark", kUtf8Bom + "old\r\n", kUtf8Bom + "old\r\n", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(m_today);
        if (c.before) {
            QFile file(m_today);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(*c.before);
        }
        auto log = makeLog(m_clock.function());
        log->Log(QStringLiteral("one"), true);
        log->Log(QStringLiteral("two"), true);
        ASSERT_TRUE(log->Flush(kNoHurry));

        const QByteArray bytes = ReadFileBytes(m_today);
        EXPECT_TRUE(bytes.startsWith(c.start)) << bytes.toStdString();
        EXPECT_EQ(bytes.count(kUtf8Bom), c.marks);
        EXPECT_TRUE(bytes.endsWith(" - one\r\n<> [4312|1||user1]1.0.2 - 14:05.09.123 - two\r\n"));
    }
}

// The line keeps the time it was logged at; the file is the day it is written on.
TEST_F(TxtFileLogTest, LineLoggedBeforeMidnightWrittenAfterGoesToTheNewDay)
{
    const auto caller = std::this_thread::get_id();
    auto log = makeLog([caller] {
        return std::this_thread::get_id() == caller ? At(2026, 3, 1, 23, 59, 59, 990)
                                                    : At(2026, 3, 2, 0, 0, 0, 5);
    });

    log->Log(QStringLiteral("late"), true);

    ASSERT_TRUE(log->Flush(kNoHurry));
    EXPECT_FALSE(QFile::exists(m_today));
    const QStringList lines = ReadLogLines(fileOf(QDate(2026, 3, 2)));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" - 23:59.59.990 - late")));
}

TEST_F(TxtFileLogTest, EachDayGetsItsOwnFile)
{
    auto log = makeLog(m_clock.function());
    log->Log(QStringLiteral("first day"), true);
    ASSERT_TRUE(log->Flush(kNoHurry));
    m_clock.set(At(2026, 3, 2, 0, 0, 1));
    log->Log(QStringLiteral("second day"), true);
    ASSERT_TRUE(log->Flush(kNoHurry));

    EXPECT_EQ(ReadLogLines(m_today).size(), 1);
    const QByteArray next = ReadFileBytes(fileOf(QDate(2026, 3, 2)));
    EXPECT_TRUE(next.startsWith(kUtf8Bom));
    EXPECT_TRUE(next.endsWith(" - second day\r\n"));
}

// Debug lines depend on the switch at the moment of the call; error lines never do.
TEST_F(TxtFileLogTest, DebugLinesOnlyWhileDebugModeIsOn)
{
    auto log = makeLog(m_clock.function());
    GV_DebugMode = false;
    log->Log(QStringLiteral("debug off"), false);
    log->Log(QStringLiteral("error off"), true);
    GV_DebugMode = true;
    log->Log(QStringLiteral("debug on"), false);
    log->Log(QStringLiteral("error on"), true);

    ASSERT_TRUE(log->Flush(kNoHurry));
    QStringList texts;
    for (const QString &line : ReadLogLines(m_today))
        texts << line.section(QStringLiteral(" - "), 2);
    EXPECT_EQ(texts, (QStringList{QStringLiteral("error off"), QStringLiteral("debug on"),
                                  QStringLiteral("error on")}));
}

TEST_F(TxtFileLogTest, MissingFolderLosesLinesUntilItExists)
{
    const QString folder = m_dir.filePath(QStringLiteral("Logs"));
    TTxtFileLog log(folder + QStringLiteral("/transfermon"), QStringLiteral(".log"), true,
                    m_clock.function());

    log.Log(QStringLiteral("lost"), true);
    EXPECT_TRUE(log.Flush(kNoHurry));
    EXPECT_FALSE(QFile::exists(folder));

    ASSERT_TRUE(QDir().mkpath(folder));
    log.Log(QStringLiteral("kept"), true);
    ASSERT_TRUE(log.Flush(kNoHurry));
    const QStringList lines = ReadLogLines(folder + QStringLiteral("/transfermon_20260301.log"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" - kept")));
}

// Something planted under the log's name must neither receive the line nor stop the writer.
TEST_F(TxtFileLogTest, PlantedLinkOrPipeIsNotWrittenThrough)
{
    const QString victim = m_dir.filePath(QStringLiteral("victim"));
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep");
    }
    struct Case
    {
        const char *name;
        std::function<bool()> plant;
    };
    const Case cases[] = {
        {"symbolic link", [&] { return QFile::link(victim, m_today); }},
        {"named pipe", [&] { return ::mkfifo(QFile::encodeName(m_today).constData(), 0600) == 0; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(m_today);
        ASSERT_TRUE(c.plant());
        auto log = makeLog(m_clock.function());
        log->Log(QStringLiteral("forged"), true);
        EXPECT_TRUE(log->Flush(kNoHurry));
        EXPECT_EQ(ReadFileBytes(victim), QByteArray("keep"));
    }
}

// One writer: the lines of each thread come out in the order that thread logged them.
TEST_F(TxtFileLogTest, LinesFromSeveralThreadsKeepEachThreadsOrder)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 500;
    auto log = makeLog(m_clock.function());
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&log, t] {
                for (int i = 0; i < kPerThread; ++i)
                    log->Log(QStringLiteral("T%1 %2").arg(t).arg(i), i % 2 == 0);
            });
    }
    ASSERT_TRUE(log->Flush(kNoHurry));

    const QStringList lines = ReadLogLines(m_today);
    ASSERT_EQ(lines.size(), kThreads * kPerThread);
    int next[kThreads] = {};
    for (const QString &line : lines) {
        const QStringList words = line.section(QStringLiteral(" - "), 2).split(u' ');
        ASSERT_EQ(words.size(), 2) << line.toStdString();
        const int t = words[0].mid(1).toInt();
        ASSERT_TRUE(t >= 0 && t < kThreads) << line.toStdString();
        EXPECT_EQ(words[1].toInt(), next[t]) << line.toStdString();
        next[t] = words[1].toInt() + 1;
    }
}

// A flush waits only a bounded time for a writer that is stuck.
TEST_F(TxtFileLogTest, FlushGivesUpWhileTheWriterIsStuck)
{
    const auto caller = std::this_thread::get_id();
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto log = makeLog([&, caller] {
        if (std::this_thread::get_id() != caller)
            released.wait();
        return m_clock.now();
    });

    log->Log(QStringLiteral("stuck"), true);
    EXPECT_FALSE(log->Flush(20));
    release.set_value();
    EXPECT_TRUE(log->Flush(kNoHurry));
    EXPECT_EQ(ReadLogLines(m_today).size(), 1);
}

// The writer hangs in the clock, as it would in open or write on a hung network folder. What
// it uses is shared with it, so it may run on after the test has let go of the log.
class StuckWriterClock
{
public:
    StuckWriterClock()
        : m_state(std::make_shared<State>())
    {
        m_state->released = m_release.get_future().share();
    }
    ~StuckWriterClock() { Release(); }

    TLogClock function() const
    {
        return [state = m_state, caller = std::this_thread::get_id()] {
            if (std::this_thread::get_id() != caller) {
                state->entered = true;
                std::shared_future<void> released = state->released;
                released.wait();
            }
            return At(2026, 3, 1, 12, 0, 0);
        };
    }
    bool WaitForTheWriter() const
    {
        return WaitUntil([&] { return m_state->entered.load(); });
    }
    void Release()
    {
        if (!m_released.exchange(true))
            m_release.set_value();
    }
    // True once every copy of the clock, the writer's too, has gone.
    bool WaitUntilUnused()
    {
        std::weak_ptr<State> state = m_state;
        m_state.reset();
        return WaitUntil([&] { return state.expired(); });
    }

private:
    struct State
    {
        std::atomic<bool> entered{false};
        std::shared_future<void> released;
    };
    std::shared_ptr<State> m_state;
    std::promise<void> m_release;
    std::atomic<bool> m_released{false};
};

// The end of a program destroys its log after the bounded drain; a writer stuck in the file
// system must not hold that end up for ever. It is left to finish alone.
TEST_F(TxtFileLogTest, DestroyingTheLogDoesNotWaitForAStuckWriter)
{
    StuckWriterClock clock;
    auto log = makeLog(clock.function());
    log->Log(QStringLiteral("stuck"), true);
    ASSERT_TRUE(clock.WaitForTheWriter());

    auto destroyed = std::async(std::launch::async, [&log] { log.reset(); });
    const bool returned = destroyed.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    clock.Release();
    destroyed.wait();
    EXPECT_TRUE(returned);
    EXPECT_TRUE(clock.WaitUntilUnused());
}

// Lines queued while the writer is busy go out together, in order, even when they are more
// than one write's worth; the file starts with one mark.
TEST_F(TxtFileLogTest, ALargeBatchIsWrittenWholeAndInOrder)
{
    StuckWriterClock clock;
    auto log = makeLog(clock.function());
    log->Log(QStringLiteral("first"), true);
    ASSERT_TRUE(clock.WaitForTheWriter());
    constexpr int kLines = 5000;
    const QString filler(100, u'x');
    for (int i = 0; i < kLines; ++i)
        log->Log(QStringLiteral("%1 ").arg(i) + filler, true);
    clock.Release();
    ASSERT_TRUE(log->Flush(kNoHurry));

    const QString today = fileOf(QDate(2026, 3, 1));
    EXPECT_EQ(ReadFileBytes(today).count(kUtf8Bom), 1);
    const QStringList lines = ReadLogLines(today);
    ASSERT_EQ(lines.size(), kLines + 1);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" - first")));
    for (int i = 0; i < kLines; ++i)
        ASSERT_TRUE(lines[i + 1].endsWith(QStringLiteral(" - %1 ").arg(i) + filler)) << i;
}

// Whatever goes wrong while a batch is written (here the clock throws on the writer thread)
// loses that batch only: the writer goes on, and a flush still returns.
TEST_F(TxtFileLogTest, AFailingBatchLosesItsLinesOnly)
{
    auto failures = std::make_shared<std::atomic<int>>(1);
    auto log = makeLog([this, failures, caller = std::this_thread::get_id()] {
        if (std::this_thread::get_id() != caller && failures->fetch_sub(1) > 0)
            throw std::runtime_error("clock failed");
        return m_clock.now();
    });
    log->Log(QStringLiteral("lost"), true);
    EXPECT_TRUE(log->Flush(kNoHurry));
    log->Log(QStringLiteral("kept"), true);
    ASSERT_TRUE(log->Flush(kNoHurry));
    const QStringList lines = ReadLogLines(m_today);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" - kept")));
}

// Between batches the file is not held open: another program may move it away, and the next
// line starts a new file with its own mark.
TEST_F(TxtFileLogTest, FileIsClosedBetweenBatches)
{
    auto log = makeLog(m_clock.function());
    log->Log(QStringLiteral("one"), true);
    ASSERT_TRUE(log->Flush(kNoHurry));

    const QString canonical = QFileInfo(m_today).canonicalFilePath();
    for (const QFileInfo &fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System))
        EXPECT_NE(fd.symLinkTarget(), canonical) << fd.fileName().toStdString();

    const QString moved = m_dir.filePath(QStringLiteral("moved.log"));
    ASSERT_TRUE(QFile::rename(m_today, moved));
    log->Log(QStringLiteral("two"), true);
    ASSERT_TRUE(log->Flush(kNoHurry));
    EXPECT_TRUE(ReadFileBytes(moved).endsWith(" - one\r\n"));
    const QByteArray fresh = ReadFileBytes(m_today);
    EXPECT_TRUE(fresh.startsWith(kUtf8Bom));
    EXPECT_TRUE(fresh.endsWith(" - two\r\n"));
    EXPECT_EQ(fresh.count("\r\n"), 1);
}

// Without a clock of its own the log reads the local wall clock, zone offset applied.
TEST_F(TxtFileLogTest, DefaultClockIsTheLocalWallClock)
{
    ScopedEnv zone("TZ", QByteArray("TST-14")); // UTC+14: the local date differs most of the day
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(14 * 3600);
    TTxtFileLog log(base(), QStringLiteral(".log"), true);
    log.Log(QStringLiteral("now"), true);
    ASSERT_TRUE(log.Flush(kNoHurry));
    const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(14 * 3600);

    QStringList lines = ReadLogLines(fileOf(before.date()));
    if (lines.isEmpty())
        lines = ReadLogLines(fileOf(after.date()));
    ASSERT_EQ(lines.size(), 1);
    const int hour = lines[0].section(QStringLiteral(" - "), 1, 1).left(2).toInt();
    EXPECT_TRUE(hour == before.time().hour() || hour == after.time().hour()) << hour;
}

TEST_F(TxtFileLogTest, DestroyingTheProgramLogClearsGVLog)
{
    auto log = makeLog(m_clock.function());
    GV_Log = log.get();
    log.reset();
    EXPECT_EQ(GV_Log.load(), nullptr);
}

} // namespace
