#include "transfermon/filetext.h"

#include "foundation/strutils.h"

#include <cmath>
#include <optional>

namespace transfermon {

namespace {
constexpr std::int64_t kKiB = 1024;
constexpr std::int64_t kMiB = kKiB * 1024;
constexpr std::int64_t kGiB = kMiB * 1024;

QString WholeUnits(double value, const char *unit)
{
    return QString::number(std::llround(value)) + QLatin1Char(' ') + QLatin1String(unit);
}
} // namespace

QString GF_FormatFileSize(std::int64_t size, const QLocale &locale)
{
    if (size <= 0) {
        return QStringLiteral("0KB");
    }
    if (size >= kGiB) {
        return WholeUnits(static_cast<double>(size) / kGiB, "GB");
    }
    if (size < kMiB) {
        // Grouped as the locale groups (the C locale does not).
        const std::int64_t kb = (size + kKiB - 1) / kKiB;
        return locale.toString(static_cast<qlonglong>(kb)) + QStringLiteral(" KB");
    }
    return WholeUnits(static_cast<double>(size) / kMiB, "MB");
}

QString GF_RightStr(const QString &text, int count)
{
    return count >= text.size() ? text : text.right(count);
}

QString GF_CollapseBackslashes(const QString &path)
{
    static const QString pair = QStringLiteral("\\\\");
    static const QString one = QStringLiteral("\\");
    if (path.startsWith(pair)) {
        return pair + path.mid(2).replace(pair, one);
    }
    return QString(path).replace(pair, one);
}

namespace {

// The two ends a path longer than maxLength keeps around "..", with backslashes collapsed as in
// the whole shortened text: no pair spans "..", so each end collapses on its own, and only the
// head can begin the text with a network path's pair.
struct TPathEnds
{
    QString head;
    QString tail;
};

std::optional<TPathEnds> ShortenedEnds(const QString &path, int maxLength)
{
    if (path.size() <= maxLength) {
        return std::nullopt;
    }
    const int head = maxLength / 4;
    return TPathEnds{
        GF_CollapseBackslashes(path.left(head)),
        GF_RightStr(path, maxLength - head).replace(QStringLiteral("\\\\"), QStringLiteral("\\"))};
}

} // namespace

QString GF_ShortenPath(const QString &path, int maxLength)
{
    const std::optional<TPathEnds> ends = ShortenedEnds(path, maxLength);
    return ends ? ends->head + QStringLiteral("..") + ends->tail : path;
}

QString GF_ShortenPathShown(const QString &path, int maxLength)
{
    const std::optional<TPathEnds> ends = ShortenedEnds(path, maxLength);
    return ends ? SF_Isolated(ends->head) + QStringLiteral("..") + SF_Isolated(ends->tail) : path;
}

} // namespace transfermon
