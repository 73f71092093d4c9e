#pragma once
// TTxtFileLog: the program's text log. Log and LogError format the whole line on the calling
// thread (any thread) and queue it; one writer thread appends each line to the file of the day
// it is written, opening and closing the file for every line, so a caller never waits on the
// disk. Files are UTF-8 with a byte-order mark at the start and CR LF line ends. The log never
// reports its own failures: a line that cannot be written is lost and the next one tries again.
// The program's one log lives in GV_Log; destroying a log drops the lines still queued.

#include "foundation/threadpool.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stop_token>

// The current local date and time; tests fix it.
using TLogClock = std::function<QDateTime()>;

// One queued line; a request with Flushed set carries no line and marks a point of the queue.
struct TLogRequest
{
    QString LogText;
    std::unique_ptr<std::promise<void>> Flushed;
};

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
    void Queue(QString line);
    void Write(TLogRequest &request);
    const QByteArray &PathFor(const QDate &date);

    const QString FFileName;
    const QString FExt;
    const bool FAddDateTime;
    const TLogClock FClock;

    mutable std::mutex FPrefixLock;
    QString FPrefix;

    // Writer thread only: the encoded path of the last date written.
    QDate FPathDate;
    QByteArray FPath;

    // Last member: its thread is joined before the members it uses go away.
    TThreadPool<TLogRequest> FThreadPool;
};
