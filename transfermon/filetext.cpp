#include "transfermon/filetext.h"

#include <cmath>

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

QString GF_ShortenPath(const QString &path, int maxLength)
{
    if (path.size() <= maxLength) {
        return path;
    }
    const int head = maxLength / 4;
    return GF_CollapseBackslashes(path.left(head) + QStringLiteral("..") +
                                  GF_RightStr(path, maxLength - head));
}

} // namespace transfermon
