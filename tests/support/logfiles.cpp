/*
 * Reads log files back for comparison, and swaps the global log fields for fixed test values
 * during one object's life.
 */
#include "support/logfiles.h"

#include "foundation/globalvars.h"

#include <QFile>

QByteArray ReadFileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QStringList ReadLogLines(const QString &path)
{
    QByteArray bytes = ReadFileBytes(path);
    if (bytes.startsWith(kUtf8Bom))
        bytes.remove(0, kUtf8Bom.size());
    QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    // Text ending in CR LF splits into a trailing empty string, which is dropped here:
    // "a\r\nb\r\n" gives [a, b].
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The current values are saved before being overwritten, so that the destructor can put them back.
ScopedLogGlobals::ScopedLogGlobals()
    : m_processId(GV_ProcessID)
    , m_sessionId(GV_SessionID)
    , m_logContext(GV_LogContext)
    , m_userName(GV_UserName)
    , m_exeVersion(GV_ExeVersion)
    , m_debugMode(GV_DebugMode.load())
{
    GV_ProcessID = 4312;
    GV_SessionID = 1;
    GV_LogContext.clear();
    GV_UserName = QStringLiteral("user1");
    GV_ExeVersion = QStringLiteral("1.0.2");
    GV_DebugMode = true;
}

ScopedLogGlobals::~ScopedLogGlobals()
{
    GV_Log = nullptr;
    GV_ProcessID = m_processId;
    GV_SessionID = m_sessionId;
    GV_LogContext = m_logContext;
    GV_UserName = m_userName;
    GV_ExeVersion = m_exeVersion;
    GV_DebugMode = m_debugMode;
}
