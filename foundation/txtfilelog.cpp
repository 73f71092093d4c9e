#include "foundation/txtfilelog.h"

#include "foundation/globalvars.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <iterator>

namespace {

// How long the end of a log waits for its writer to finish the batch in hand.
constexpr std::chrono::milliseconds kWriterStopWait(1000);

// A line is assembled from views of its pieces, then copied into one string of the exact size:
// the log call runs on every logging thread, so it neither grows a string piece by piece nor
// converts anything.
class TLinePieces
{
public:
    TLinePieces &operator<<(QStringView piece)
    {
        if (piece.isEmpty())
            return *this; // a null string's view has no data to copy from
        Q_ASSERT(FCount < static_cast<int>(std::size(FPieces)));
        FPieces[FCount++] = {piece.utf16(), piece.size()};
        FSize += piece.size();
        return *this;
    }
    QString Join() const
    {
        QString line(FSize, Qt::Uninitialized);
        char16_t *out = reinterpret_cast<char16_t *>(line.data());
        for (int i = 0; i < FCount; ++i) {
            std::memcpy(out, FPieces[i].Data, sizeof(char16_t) * FPieces[i].Size);
            out += FPieces[i].Size;
        }
        return line;
    }

private:
    struct TPiece
    {
        const char16_t *Data;
        qsizetype Size;
    };
    TPiece FPieces[24]; // the first FCount are set
    int FCount = 0;
    qsizetype FSize = 0;
};

// Room for the digits of any 64-bit number and its sign.
using TNumberBuffer = std::array<char16_t, 24>;

// Zero-padded to at least width digits.
QStringView FormatNumber(TNumberBuffer &buffer, qint64 value, int width = 1)
{
    char16_t *const end = buffer.data() + buffer.size();
    char16_t *first = end;
    quint64 magnitude = value < 0 ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
    do {
        *--first = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0 || end - first < width);
    if (value < 0)
        *--first = u'-';
    return QStringView(first, end);
}

// "hh:mm" + beforeSeconds + "ss", then "." + "zzz" when withMilliseconds.
QStringView FormatTime(TNumberBuffer &buffer, const QTime &time, char16_t beforeSeconds,
                       bool withMilliseconds)
{
    // Linux has no time separator of its own in the locale; the line uses ':'.
    const int fields[] = {time.hour(), time.minute(), time.second(), time.msec()};
    const char16_t before[] = {u'\0', u':', beforeSeconds, u'.'};
    const int widths[] = {2, 2, 2, 3};
    char16_t *out = buffer.data();
    for (int i = 0; i < (withMilliseconds ? 4 : 3); ++i) {
        if (before[i])
            *out++ = before[i];
        for (int digit = widths[i] - 1, value = fields[i]; digit >= 0; --digit, value /= 10)
            out[digit] = static_cast<char16_t>(u'0' + value % 10);
        out += widths[i];
    }
    return QStringView(buffer.data(), out);
}

// A CR or LF in a text would start a forged line of its own: they are written as visible
// escapes. The library's scans find them; most texts hold neither and are taken as they are.
QStringView Escaped(QStringView text, QString &storage)
{
    qsizetype cr = text.indexOf(u'\r');
    qsizetype lf = text.indexOf(u'\n');
    if (cr < 0 && lf < 0)
        return text;
    qsizetype from = 0;
    while (cr >= 0 || lf >= 0) {
        const bool isCr = lf < 0 || (cr >= 0 && cr < lf);
        const qsizetype at = isCr ? cr : lf;
        storage += text.sliced(from, at - from);
        storage += isCr ? u"\\r" : u"\\n";
        from = at + 1;
        if (isCr)
            cr = text.indexOf(u'\r', from);
        else
            lf = text.indexOf(u'\n', from);
    }
    storage += text.sliced(from);
    return storage;
}

constexpr QStringView kLineStart = u"<";
constexpr QStringView kAfterPrefix = u"> [";
constexpr QStringView kBar = u"|";
constexpr QStringView kAfterUser = u"]";
constexpr QStringView kDash = u" - ";
constexpr QStringView kNoMilliseconds = u".000"; // literal: the error record keeps none
constexpr QStringView kDateDash = u"-";
constexpr QStringView kSpace = u" ";

} // namespace

TTxtFileLog::TTxtFileLog(const QString &fileName, const QString &ext, bool addDateTimeToName,
                         TLogClock clock)
    : FClock(std::move(clock))
    , FWriter(std::make_shared<TLogWriter>(fileName, ext, addDateTimeToName, FClock))
    , FWriterThread([writer = FWriter](std::stop_token) { writer->Run(); })
{}

TTxtFileLog::~TTxtFileLog()
{
    // Later GF_WriteLog calls must not reach a log that is going away.
    TTxtFileLog *self = this;
    GV_Log.compare_exchange_strong(self, nullptr);
    FWriter->Finalize();
    // A writer stuck in open or write (a hung network folder) must not hold up the end of the
    // program; it owns what it uses and ends on its own.
    if (!FWriterThread.WaitFor(kWriterStopWait))
        FWriterThread.Detach();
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
    TNumberBuffer processId, sessionId, time;
    // hh:mm.ss.zzz, a dot after the minutes: the format readers of these logs know.
    const QStringView timeText = FormatTime(time, LogClockNow(FClock).Time, u'.', true);
    QString escapedText;
    TLinePieces pieces;
    QString line;
    {
        std::lock_guard lock(FPrefixLock); // the prefix is read until the line is joined
        pieces << kLineStart << FPrefix << kAfterPrefix << FormatNumber(processId, GV_ProcessID)
               << kBar << FormatNumber(sessionId, GV_SessionID) << kBar << GV_LogContext << kBar
               << GV_UserName << kAfterUser << GV_ExeVersion << kDash << timeText << kDash
               << Escaped(text, escapedText);
        line = pieces.Join();
    }
    FWriter->Add(std::move(line));
}

void TTxtFileLog::LogError(std::uint32_t errorId, const QString &errorDescription)
{
    const TLogStamp now = LogClockNow(FClock);
    TNumberBuffer id, year, month, day, time;
    QString escapedDescription;
    TLinePieces pieces;
    pieces << FormatNumber(id, errorId) << kBar << Escaped(errorDescription, escapedDescription)
           << kBar << FormatNumber(year, now.Date.year(), 4) << kDateDash
           << FormatNumber(month, now.Date.month(), 2) << kDateDash
           << FormatNumber(day, now.Date.day(), 2) << kSpace
           << FormatTime(time, now.Time, u':', false) << kNoMilliseconds;
    FWriter->Add(pieces.Join());
}

bool TTxtFileLog::Flush(int timeoutMs)
{
    std::future<void> done;
    try {
        done = FWriter->AddFlushMarker();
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
