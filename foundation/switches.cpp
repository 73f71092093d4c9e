/*
 * Keeps the process command line as one text under a mutex and reads switches of the form
 * "-name=value" out of it. GF_SetCommandLine stores argv once. GF_GetParamValue and
 * GF_GetParamValueInt take a copy through GF_CommandLine and pass it to the From variants. Both
 * From variants go through findSwitch, which splits the text into pieces, matches the name, strips
 * the remove character and trims the value. The integer reader then parses base 10 and falls back
 * to the default on any failure.
 */
#include "foundation/switches.h"

#include "foundation/strutils.h"

#include <QStringList>

#include <mutex>
#include <optional>

namespace {

std::mutex commandLineLock;
QString commandLineText;

// The value of the first piece named name, or nothing.
std::optional<QString> findSwitch(const QString &commandLine, const QString &name, bool ignoreCase,
                                  QChar pieceSeparator, QChar valueSeparator, QChar removeChar)
{
    const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // Pieces are not trimmed before the name is compared, so "-port =80" gives the name "port "
    // and does not match "port". For "prog -port=80 " the pieces are "prog " and "port=80 ".
    for (const QString &piece : commandLine.split(pieceSeparator)) {
        // A piece without a value separator never matches, also when it equals the name.
        const QStringList parts = piece.split(valueSeparator);
        if (parts.size() < 2 || parts.at(0).compare(name, cs) != 0) {
            continue;
        }
        // Only the text between the first and second value separator counts: "a=b=c" gives "b".
        // Removal comes before trimming, so a quoted value such as "\" 80 \"" still ends as "80".
        return SF_Trim(GF_RemoveChars(parts.at(1), QStringView(&removeChar, 1)));
    }
    return std::nullopt;
}

} // namespace

void GF_SetCommandLine(int argc, char **argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i) {
        args << QString::fromLocal8Bit(argv[i]);
    }
    const std::lock_guard lock(commandLineLock);
    commandLineText = args.join(u' ');
}

QString GF_CommandLine()
{
    const std::lock_guard lock(commandLineLock);
    return commandLineText;
}

QString GF_GetParamValue(const QString &name, const QString &defaultValue, bool ignoreCase,
                         QChar pieceSeparator, QChar valueSeparator, QChar removeChar)
{
    return GF_GetParamValueFrom(GF_CommandLine(), name, defaultValue, ignoreCase, pieceSeparator,
                                valueSeparator, removeChar);
}

std::int32_t GF_GetParamValueInt(const QString &name, std::int32_t defaultValue, bool ignoreCase,
                                 QChar pieceSeparator, QChar valueSeparator, QChar removeChar)
{
    return GF_GetParamValueIntFrom(GF_CommandLine(), name, defaultValue, ignoreCase, pieceSeparator,
                                   valueSeparator, removeChar);
}

QString GF_GetParamValueFrom(const QString &commandLine, const QString &name,
                             const QString &defaultValue, bool ignoreCase, QChar pieceSeparator,
                             QChar valueSeparator, QChar removeChar)
{
    return findSwitch(commandLine, name, ignoreCase, pieceSeparator, valueSeparator, removeChar)
        .value_or(defaultValue);
}

std::int32_t GF_GetParamValueIntFrom(const QString &commandLine, const QString &name,
                                     std::int32_t defaultValue, bool ignoreCase,
                                     QChar pieceSeparator, QChar valueSeparator, QChar removeChar)
{
    const auto value =
        findSwitch(commandLine, name, ignoreCase, pieceSeparator, valueSeparator, removeChar);
    if (!value) {
        return defaultValue;
    }
    bool ok = false;
    const int number = value->toInt(&ok, 10);
    // A value with trailing text ("80x"), an empty value or one outside the int range fails to
    // parse and gives the default, just as a missing switch does.
    return ok ? number : defaultValue;
}

QString GF_RemoveChars(const QString &s, QStringView chars)
{
    QString result;
    result.reserve(s.size());
    for (const QChar c : s) {
        if (c.unicode() > 255 || !chars.contains(c)) {
            result += c;
        }
    }
    return result;
}
