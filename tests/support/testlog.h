#pragma once
// A log for one test: GV_Log points to a fresh file log (fixed date, debug lines on) for the life
// of the object; texts() drains it and gives the text part of each line. Test thread only.

#include "foundation/globalvars.h"
#include "foundation/txtfilelog.h"
#include "foundation/writelog.h"
#include "support/logfiles.h"

#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>

class TestLog
{
public:
    TestLog()
        : m_log(m_dir.path() + QStringLiteral("/test"), QStringLiteral(".log"), true,
                // UTC: the writer thread calls the clock too, and each local time built here
                // would reload the C library's zone under a lock the thread sanitizer cannot see.
                [] { return QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC); })
    {
        GV_Log = &m_log;
    }
    ~TestLog() { GV_Log = nullptr; }
    TestLog(const TestLog &) = delete;
    TestLog &operator=(const TestLog &) = delete;

    // What followed "<prefix> [...]version - time - " on each line.
    QStringList texts()
    {
        GF_FlushLog();
        QStringList result;
        const QString separator = QStringLiteral(" - ");
        for (const QString &line :
             ReadLogLines(m_dir.path() + QStringLiteral("/test_20260301.log"))) {
            const qsizetype first = line.indexOf(separator);
            const qsizetype second = line.indexOf(separator, first + separator.size());
            result << (second < 0 ? line : line.mid(second + separator.size()));
        }
        return result;
    }

private:
    ScopedLogGlobals m_globals;
    QTemporaryDir m_dir;
    TTxtFileLog m_log;
};
