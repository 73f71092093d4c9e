#include "foundation/logwriter.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Long enough to gather the lines of a busy moment, short enough for a line to reach the file
// in about ten milliseconds.
constexpr std::chrono::milliseconds kGatherTime(5);

// A large batch goes out in pieces of about this size, so its bytes are never held whole.
constexpr qsizetype kChunkBytes = 256 * 1024;

bool WriteAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

bool IsLine(const TLogRequest &request)
{
    return !request.Flushed;
}

} // namespace

TLogWriter::TLogWriter(const QString &fileName, const QString &ext, bool addDateTimeToName,
                       TLogClock clock)
    : FFileName(fileName)
    , FExt(ext)
    , FAddDateTime(addDateTimeToName)
    , FClock(std::move(clock))
    , FPath(addDateTimeToName ? QByteArray() : QFile::encodeName(fileName + ext))
{}

void TLogWriter::Add(QString line)
{
    FQueue.Push(TLogRequest{std::move(line), nullptr});
}

std::future<void> TLogWriter::AddFlushMarker()
{
    auto flushed = std::make_unique<std::promise<void>>();
    std::future<void> done = flushed->get_future();
    FQueue.PushUrgent(TLogRequest{QString(), std::move(flushed)});
    return done;
}

void TLogWriter::Finalize()
{
    FQueue.Finalize();
}

void TLogWriter::Run()
{
    std::deque<TLogRequest> batch;
    while (FQueue.PopAll(batch)) {
        WriteBatch(batch);
        batch.clear();
        FQueue.Gather(kGatherTime);
    }
}

void TLogWriter::WriteBatch(std::deque<TLogRequest> &batch)
{
    // A failure loses these lines only; the writer goes on with the next batch.
    try {
        if (std::any_of(batch.begin(), batch.end(), IsLine)) {
            // The date of the moment of writing: a line logged just before midnight and written
            // after it goes into the new day's file.
            Append(FAddDateTime ? PathFor(LogClockNow(FClock).Date) : FPath, batch);
        }
    } catch (...) {
    }
    for (TLogRequest &request : batch) {
        if (request.Flushed)
            request.Flushed->set_value();
    }
}

void TLogWriter::Append(const QByteArray &path, const std::deque<TLogRequest> &batch)
{
    // No symbolic link is followed (a planted link would redirect the log); O_NONBLOCK keeps a
    // planted FIFO from hanging the writer, and anything but a regular file is left alone.
    const int fd =
        ::open(path.constData(),
               O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0)
        return; // the lines are lost; the next batch tries again
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        QByteArray bytes;
        if (st.st_size == 0)
            bytes += "\xEF\xBB\xBF";
        bool written = true;
        for (auto request = batch.begin(); written && request != batch.end(); ++request) {
            if (!IsLine(*request))
                continue;
            bytes += request->LogText.toUtf8();
            bytes += "\r\n";
            if (bytes.size() >= kChunkBytes) {
                written = WriteAll(fd, bytes.constData(), bytes.size());
                bytes.resize(0);
            }
        }
        if (written)
            WriteAll(fd, bytes.constData(), bytes.size());
    }
    ::close(fd);
}

const QByteArray &TLogWriter::PathFor(const QDate &date)
{
    if (date != FPathDate || FPath.isEmpty()) {
        FPathDate = date;
        FPath = QFile::encodeName(FFileName + u'_' + date.toString(u"yyyyMMdd") + FExt);
    }
    return FPath;
}
