/*
 * Checks GF_WriteLog and GF_FlushLog through the global GV_Log pointer. With no log set, writes
 * are ignored and a flush still reports success. With a TTxtFileLog on a fake clock, a flush
 * leaves every queued line in the file named for the clock's day. The fixture gives each test
 * scoped log globals, a temporary folder and a clock fixed at 10:00.
 */
#include "foundation/globalvars.h"
#include "foundation/txtfilelog.h"
#include "foundation/writelog.h"
#include "support/fakeclock.h"
#include "support/logfiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr int kNoHurry = 60000;

class WriteLogTest : public ::testing::Test
{
protected:
    ScopedLogGlobals m_globals;
    QTemporaryDir m_dir;
    FakeClock m_clock{QDateTime(QDate(2026, 3, 1), QTime(10, 0))};
    QString m_file = m_dir.filePath(QStringLiteral("app_20260301.log"));
};

TEST_F(WriteLogTest, BeforeTheLogExistsNothingHappensAndFlushSucceeds)
{
    ASSERT_EQ(GV_Log.load(), nullptr);
    GF_WriteLog(QStringLiteral("[Test.Early] error"), true);
    GF_WriteLog(QStringLiteral("[Test.Early] debug"), false);
    EXPECT_TRUE(GF_FlushLog());
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty());
}

// Every line queued before the flush is on disk when it returns.
TEST_F(WriteLogTest, FlushDrainsEveryQueuedLine)
{
    TTxtFileLog log(m_dir.filePath(QStringLiteral("app")), QStringLiteral(".log"), true,
                    m_clock.function());
    log.setPrefix(QStringLiteral("1.0.2"));
    GV_Log = &log;

    constexpr int kLines = 300;
    for (int i = 0; i < kLines; ++i)
        GF_WriteLog(QStringLiteral("[Test.Drain] line %1").arg(i), i % 3 == 0);
    // Turned off after the loop, so only this later non-error line is dropped; the count of 300
    // below shows it.
    GV_DebugMode = false;
    GF_WriteLog(QStringLiteral("[Test.Drain] dropped"), false);

    // A generous limit, so the 300 lines need not be written quickly for the flush to succeed.
    ASSERT_TRUE(GF_FlushLog(kNoHurry));
    const QStringList lines = ReadLogLines(m_file);
    ASSERT_EQ(lines.size(), kLines);
    EXPECT_EQ(lines.first(),
              QStringLiteral("<1.0.2> [4312|1||user1]1.0.2 - 10:00.00.000 - [Test.Drain] line 0"));
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("line %1").arg(kLines - 1)));
}

} // namespace
