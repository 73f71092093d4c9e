#pragma once
// TLogWriter: the file side of the text log. Any thread queues finished lines; one thread, the
// log's writer, runs Run: it takes everything queued at once and appends it to the file of the
// day it writes on, opening the file once for the batch and closing it after, so the file is
// never held open while the writer waits and other programs may read, move or delete it between
// batches. After a batch it lets the next lines gather for a few milliseconds: a busy program
// wakes the writer once a batch instead of once a line, and a line still reaches the file
// within about ten milliseconds. A flush marker ends the gathering at once.
//
// Files are UTF-8 with a byte-order mark at the start of a file that is new or empty and CR LF
// line ends. No symbolic link is followed and nothing but a regular file is written. A line that
// cannot be written is lost; the next batch tries again.

#include "foundation/logclock.h"
#include "foundation/threadqueue.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <deque>
#include <future>
#include <memory>

// One queued line; a request with Flushed set carries no line and marks a point of the queue.
struct TLogRequest
{
    QString LogText;
    std::unique_ptr<std::promise<void>> Flushed;
};

class TLogWriter
{
public:
    // fileName: folder and base name; ext: extension with its dot. With addDateTimeToName the
    // file is fileName + "_" + yyyyMMdd + ext, else fileName + ext.
    TLogWriter(const QString &fileName, const QString &ext, bool addDateTimeToName,
               TLogClock clock);
    TLogWriter(const TLogWriter &) = delete;
    TLogWriter &operator=(const TLogWriter &) = delete;

    // Any thread. Raises EThreadStackFinalized after Finalize.
    void Add(QString line);
    // Any thread. Ready once every line queued before it has been written or lost; broken when
    // the writer ends first. Raises EThreadStackFinalized after Finalize.
    std::future<void> AddFlushMarker();
    // Any thread: the writer ends after the batch in hand; lines still queued are dropped.
    void Finalize();

    // The writer thread's body; returns once finalized.
    void Run();

private:
    void WriteBatch(std::deque<TLogRequest> &batch);
    void Append(const QByteArray &path, const std::deque<TLogRequest> &batch);
    const QByteArray &PathFor(const QDate &date);

    const QString FFileName;
    const QString FExt;
    const bool FAddDateTime;
    const TLogClock FClock;

    TThreadQueue<TLogRequest> FQueue;

    // Writer thread only: the encoded path of the last date written.
    QDate FPathDate;
    QByteArray FPath;
};
