#include "foundation/txtfilelog.h"

#include "foundation/globalvars.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Zero-padded to at least width digits; appending digit by digit spares an allocation per field.
void AppendNumber(QString &out, qint64 value, int width = 1)
{
    if (value < 0) {
        out += u'-';
        value = -value;
    }
    char16_t digits[20];
    int count = 0;
    do {
        digits[count++] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    } while (value > 0 || count < width);
    while (count > 0)
        out += QChar(digits[--count]);
}

// A CR or LF in a text would start a forged line of its own: write them as visible escapes.
void AppendEscaped(QString &out, const QString &text)
{
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        out += QStringView(text).sliced(from, i - from);
        out += c == u'\r' ? u"\\r" : u"\\n";
        from = i + 1;
    }
    out += QStringView(text).sliced(from);
}

// Linux has no time separator of its own in the locale; the line uses ':'.
constexpr char16_t TimeSeparator = u':';

// hh:mm then the seconds after their own separator.
void AppendTime(QString &out, const QTime &time, QChar beforeSeconds)
{
    AppendNumber(out, time.hour(), 2);
    out += TimeSeparator;
    AppendNumber(out, time.minute(), 2);
    out += beforeSeconds;
    AppendNumber(out, time.second(), 2);
}

// QDateTime::currentDateTime() reloads the zone under a global lock on every call (about a
// microsecond, and logging threads queue up behind it); localtime_r keeps the zone it loaded.
QDateTime CurrentLocalTime()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm parts{};
    ::localtime_r(&now.tv_sec, &parts);
    return QDateTime(QDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday),
                     QTime(parts.tm_hour, parts.tm_min, std::min(parts.tm_sec, 59), // leap second
                           static_cast<int>(now.tv_nsec / 1000000)),
                     Qt::OffsetFromUTC, static_cast<int>(parts.tm_gmtoff));
}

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

} // namespace

TTxtFileLog::TTxtFileLog(const QString &fileName, const QString &ext, bool addDateTimeToName,
                         TLogClock clock)
    : FFileName(fileName)
    , FExt(ext)
    , FAddDateTime(addDateTimeToName)
    , FClock(clock ? std::move(clock) : TLogClock(CurrentLocalTime))
    , FPath(addDateTimeToName ? QByteArray() : QFile::encodeName(fileName + ext))
    , FThreadPool([this](TLogRequest &request, std::stop_token) { Write(request); }, 1)
{}

TTxtFileLog::~TTxtFileLog()
{
    // Later GF_WriteLog calls must not reach a log that is going away.
    TTxtFileLog *self = this;
    GV_Log.compare_exchange_strong(self, nullptr);
}

void TTxtFileLog::setPrefix(const QString &prefix)
{
    std::lock_guard lock(FPrefixLock);
    FPrefix = prefix;
}

void TTxtFileLog::Log(const QString &text, bool error)
{
    if (!error && !GV_DebugMode.load(std::memory_order_relaxed))
        return;
    const QTime time = FClock().time();
    QString prefix;
    {
        std::lock_guard lock(FPrefixLock);
        prefix = FPrefix;
    }

    QString line;
    line.reserve(prefix.size() + GV_LogContext.size() + GV_UserName.size() + GV_ExeVersion.size() +
                 text.size() + 64);
    line += u'<';
    line += prefix;
    line += u"> [";
    AppendNumber(line, GV_ProcessID);
    line += u'|';
    AppendNumber(line, GV_SessionID);
    line += u'|';
    line += GV_LogContext;
    line += u'|';
    line += GV_UserName;
    line += u']';
    line += GV_ExeVersion;
    line += u" - ";
    // hh:mm.ss.zzz, a dot after the minutes: the format readers of these logs know.
    AppendTime(line, time, u'.');
    line += u'.';
    AppendNumber(line, time.msec(), 3);
    line += u" - ";
    AppendEscaped(line, text);
    Queue(std::move(line));
}

void TTxtFileLog::LogError(std::uint32_t errorId, const QString &errorDescription)
{
    const QDateTime now = FClock();
    const QDate date = now.date();
    const QTime time = now.time();

    QString line;
    line.reserve(errorDescription.size() + 40);
    AppendNumber(line, errorId);
    line += u'|';
    AppendEscaped(line, errorDescription);
    line += u'|';
    AppendNumber(line, date.year(), 4);
    line += u'-';
    AppendNumber(line, date.month(), 2);
    line += u'-';
    AppendNumber(line, date.day(), 2);
    line += u' ';
    AppendTime(line, time, TimeSeparator);
    line += u".000"; // literal: this record keeps no milliseconds
    Queue(std::move(line));
}

bool TTxtFileLog::Flush(int timeoutMs)
{
    TLogRequest marker;
    marker.Flushed = std::make_unique<std::promise<void>>();
    std::future<void> done = marker.Flushed->get_future();
    try {
        FThreadPool.Add(std::move(marker));
    } catch (const EThreadStackFinalized &) {
        return false;
    }
    if (done.wait_for(std::chrono::milliseconds(std::max(timeoutMs, 0))) !=
        std::future_status::ready)
        return false;
    try {
        done.get();
        return true;
    } catch (const std::future_error &) {
        return false; // the marker was dropped with the queue
    }
}

void TTxtFileLog::Queue(QString line)
{
    TLogRequest request;
    request.LogText = std::move(line);
    FThreadPool.Add(std::move(request));
}

const QByteArray &TTxtFileLog::PathFor(const QDate &date)
{
    if (date != FPathDate || FPath.isEmpty()) {
        FPathDate = date;
        FPath = QFile::encodeName(FFileName + u'_' + date.toString(u"yyyyMMdd") + FExt);
    }
    return FPath;
}

void TTxtFileLog::Write(TLogRequest &request)
{
    if (request.Flushed) {
        request.Flushed->set_value();
        return;
    }
    // The date of the moment of writing: a line logged just before midnight and written after
    // it goes into the new day's file.
    const QByteArray &path = FAddDateTime ? PathFor(FClock().date()) : FPath;

    // No symbolic link is followed (a planted link would redirect the log); O_NONBLOCK keeps a
    // planted FIFO from hanging the writer, and anything but a regular file is left alone.
    const int fd =
        ::open(path.constData(),
               O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0)
        return; // the line is lost; the next one tries again
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        QByteArray bytes;
        const QByteArray text = request.LogText.toUtf8();
        bytes.reserve(text.size() + 5);
        if (st.st_size == 0)
            bytes += "\xEF\xBB\xBF";
        bytes += text;
        bytes += "\r\n";
        WriteAll(fd, bytes.constData(), bytes.size());
    }
    ::close(fd);
}
