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

QString SF_Isolated(const QString &text)
{
    if (text.isEmpty()) {
        return text;
    }
    constexpr QChar firstStrongIsolate(0x2068);
    constexpr QChar popIsolate(0x2069);
    QString out;
    out.reserve(text.size() + 2);
    out += firstStrongIsolate;
    qsizetype open = 0; // isolates the text has opened and not closed yet
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.direction() == QChar::DirB) {
            // A paragraph ends every run: the next line starts a run of its own (CR LF is one
            // line end).
            out += QString(open + 1, popIsolate);
            out += c;
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
                out += text.at(++i);
            }
            out += firstStrongIsolate;
            open = 0;
            continue;
        }
        switch (c.unicode()) {
        case 0x2066: // left-to-right, right-to-left and first-strong isolates
        case 0x2067:
        case 0x2068:
            ++open;
            break;
        case 0x2069:
            if (open == 0) {
                out += firstStrongIsolate; // it would close ours
            } else {
                --open;
            }
            break;
        default:
            break;
        }
        out += c;
    }
    out += QString(open + 1, popIsolate);
    return out;
}
