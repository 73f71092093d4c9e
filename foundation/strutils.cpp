#include "foundation/strutils.h"

QString SF_StringReplace(const QString &s, const QString &oldPattern, const QString &newPattern,
                         bool ignoreCase)
{
    // QString::replace would insert newPattern between all characters for an empty pattern.
    if (oldPattern.isEmpty()) {
        return s;
    }
    QString result = s;
    return result.replace(oldPattern, newPattern,
                          ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

QString SF_FormatCode(const QString &code)
{
    const QString compact = SF_RemoveSpaces(code);
    QString result;
    result.reserve(compact.size() + compact.size() / 3);
    for (qsizetype i = 0; i < compact.size(); i += 3) {
        if (i > 0) {
            result += u' ';
        }
        result += QStringView(compact).mid(i, 3);
    }
    return result;
}

QString SF_RemoveSpaces(const QString &s)
{
    return SF_StringReplace(s, QStringLiteral(" "), QString(), true);
}

QString SF_Trim(const QString &s)
{
    qsizetype first = 0;
    qsizetype last = s.size();
    while (first < last && s.at(first).unicode() <= 32) {
        ++first;
    }
    while (last > first && s.at(last - 1).unicode() <= 32) {
        --last;
    }
    return s.mid(first, last - first);
}
