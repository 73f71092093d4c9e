#pragma once
// Helpers for tests that look at log files: reading a file as the log writer left it, and the
// shared values every log line carries, set for one test and restored after. Test thread only.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

// The UTF-8 byte-order mark that opens every log file.
inline const QByteArray kUtf8Bom("\xEF\xBB\xBF");

// The whole file; empty when it cannot be read.
QByteArray ReadFileBytes(const QString &path);
// The file's lines without the byte-order mark and the CR LF ends.
QStringList ReadLogLines(const QString &path);

// Sets the values that open every log line (and debug logging on) for its life; restores them
// and clears GV_Log on destruction.
class ScopedLogGlobals
{
public:
    ScopedLogGlobals();
    ~ScopedLogGlobals();
    ScopedLogGlobals(const ScopedLogGlobals &) = delete;
    ScopedLogGlobals &operator=(const ScopedLogGlobals &) = delete;

private:
    std::int32_t m_processId;
    std::int32_t m_sessionId;
    QString m_logContext;
    QString m_userName;
    QString m_exeVersion;
    bool m_debugMode;
};
