#include "foundation/ini.h"

#include "foundation/initext.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// The profile format drops one pair of quotes around a value.
QString withoutEnclosingQuotes(const QString &value)
{
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == u'"' || value.front() == u'\''))
        return value.mid(1, value.size() - 2);
    return value;
}

// A line break would split the entry and change the lines around it.
bool breaksLine(const QString &text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

} // namespace

QString IniEncodeValue(const QString &s)
{
    QString result = s;
    result.replace(u'[', QStringLiteral("&#91;"));
    result.replace(u']', QStringLiteral("&#93;"));
    result.replace(u'=', QStringLiteral("&#61;"));
    if (!result.isEmpty() && result.front() == u'"' && result.back() == u'"')
        result.replace(u'"', QStringLiteral("&#34;"));
    return result;
}

QString IniDecodeValue(const QString &s)
{
    QString result = s;
    result.replace(QStringLiteral("&#91;"), QStringLiteral("["));
    result.replace(QStringLiteral("&#93;"), QStringLiteral("]"));
    result.replace(QStringLiteral("&#61;"), QStringLiteral("="));
    result.replace(QStringLiteral("&#34;"), QStringLiteral("\""));
    return result;
}

QString IniReadString(const QString &fileName, const QString &section, const QString &ident,
                      const QString &defaultValue, bool decode)
{
    QString result = defaultValue;
    if (QFileInfo::exists(fileName)) {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return {};
        if (const auto value = TIniText::fromBytes(bytes).value(section, ident))
            result = withoutEnclosingQuotes(*value);
    }
    return decode ? IniDecodeValue(result) : result;
}

bool IniWriteString(const QString &fileName, const QString &section, const QString &ident,
                    const QString &value, bool encode)
{
    const QString stored = encode ? IniEncodeValue(value) : value;
    // An entry that would not read back as written is refused.
    if (section.isEmpty() || ident.isEmpty() || breaksLine(section) || breaksLine(ident) ||
        breaksLine(stored) || ident.contains(u'=') || ident.trimmed().startsWith(u';'))
        return false;

    TIniText ini;
    if (QFileInfo::exists(fileName)) {
        // The other lines must survive, so a file that cannot be read is not replaced.
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return false;
        ini = TIniText::fromBytes(bytes);
    }
    ini.setValue(section, ident, stored);

    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = ini.toBytes();
    if (out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}
