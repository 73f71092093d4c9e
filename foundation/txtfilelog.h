#pragma once
// TTxtFileLog: the program's text log. Log and LogError format the whole line on the calling
// thread (any thread) and queue it without waiting for anything: one writer thread (see
// TLogWriter) appends the queued lines in batches to the file of the day it writes on. Files are
// UTF-8 with a byte-order mark at the start and CR LF line ends. The log never reports its own
// failures: a line that cannot be written is lost and the next one tries again. The program's
// one log lives in GV_Log; destroying a log drops the lines still queued, and a writer stuck in
// the file system is left to finish alone rather than holding up the end of the program.

#include "foundation/logclock.h"
#include "foundation/logwriter.h"
#include "foundation/simplethread.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>

class TTxtFileLog
{
public:
    // fileName: folder and base name; ext: extension with its dot. With addDateTimeToName the
    // file is fileName + "_" + yyyyMMdd + ext, else fileName + ext. The clock is called from
    // every logging thread and the writer thread.
    TTxtFileLog(const QString &fileName, const QString &ext, bool addDateTimeToName,
                TLogClock clock = {});
    TTxtFileLog(const TTxtFileLog &) = delete;
    TTxtFileLog &operator=(const TTxtFileLog &) = delete;
    ~TTxtFileLog();

    // A debug line (error false) is dropped at once unless GV_DebugMode is on.
    void Log(const QString &text, bool error);
    // "id|description|yyyy-MM-dd hh:mm:ss.000", without prefix or shared values.
    void LogError(std::uint32_t errorId, const QString &errorDescription);
    // The first field of every line from the next call on.
    void setPrefix(const QString &prefix);
    // Waits at most timeoutMs until every line queued before the call has been written (or
    // lost); false when the time ran out first.
    bool Flush(int timeoutMs);

private:
    const TLogClock FClock;

    mutable std::mutex FPrefixLock;
    QString FPrefix;

    // Shared with the writer thread, which may outlive the log when it is stuck.
    const std::shared_ptr<TLogWriter> FWriter;
    TSimpleThread FWriterThread; // last: started once everything it uses is in place
};
