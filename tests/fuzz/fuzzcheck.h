#pragma once
// The checks of the fuzz targets. A broken expectation prints what it expected and the values
// involved, then aborts: libFuzzer reports the abort as a find and saves the input.

#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void FuzzFail(const char *expectation, const QString &detail)
{
    std::fprintf(stderr, "fuzz check failed: %s\n%s\n", expectation, qUtf8Printable(detail));
    std::fflush(stderr);
    std::abort();
}

// detail is built only when the check fails.
#define FUZZ_CHECK(condition, detail)                                                              \
    do {                                                                                           \
        if (!(condition))                                                                          \
            FuzzFail(#condition, (detail));                                                        \
    } while (false)

// A text for a failure line, its characters that do not print written as \u{XXXX}.
inline QString FuzzShow(const QString &text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c.isPrint() && c != u'\\')
            out += c;
        else
            out += QStringLiteral("\\u{%1}").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return out + u'"';
}

inline QString FuzzShow(const QStringList &texts)
{
    QStringList shown;
    for (const QString &text : texts)
        shown += FuzzShow(text);
    return u'[' + shown.join(QStringLiteral(", ")) + u']';
}
