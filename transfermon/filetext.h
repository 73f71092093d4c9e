#pragma once
// Text routines of the transfer rows: file sizes for people and paths shortened to fit a row.
// Pure functions, any thread.

#include <QLocale>
#include <QString>

#include <cstdint>

namespace transfermon {

// "0KB" for no size; whole KB (rounded up, grouped by the locale) below 1 MiB; whole MB below
// 1 GiB; whole GB above.
QString GF_FormatFileSize(std::int64_t size, const QLocale &locale = QLocale());

// A path longer than maxLength: its first maxLength/4 characters, "..", and its last
// maxLength - maxLength/4 characters, with doubled backslashes collapsed.
QString GF_ShortenPath(const QString &path, int maxLength);
// GF_ShortenPath for the screen: the two ends of a shortened path are isolated runs
// (SF_Isolated), so that nothing in one turns ".." or the other end around. A path that fits is
// shown as it is.
QString GF_ShortenPathShown(const QString &path, int maxLength);

// The last count characters, or the whole text when it is shorter.
QString GF_RightStr(const QString &text, int count);

// Every pair of backslashes becomes one, except a leading pair (a network path).
QString GF_CollapseBackslashes(const QString &path);

} // namespace transfermon
