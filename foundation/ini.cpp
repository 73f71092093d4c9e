#include "foundation/ini.h"

#include "foundation/initext.h"
#include "foundation/writelog.h"

#include <QSaveFile>

#include <array>
#include <optional>
#include <vector>

namespace {

// The profile format drops one pair of quotes around a value.
QString withoutEnclosingQuotes(const QString &value)
{
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == u'"' || value.front() == u'\''))
        return value.mid(1, value.size() - 2);
    return value;
}

// The value of section/ident as a reader of the file gets it, before any decoding.
std::optional<QString> storedValue(const TIniText &ini, const QString &section,
                                   const QString &ident)
{
    if (const auto value = ini.value(section, ident))
        return withoutEnclosingQuotes(*value);
    return std::nullopt;
}

// The file's bytes (empty when it is missing), or nothing when it is there but must not or
// cannot be read, which is logged without anything of its contents.
std::optional<QByteArray> readIniBytes(const QString &fileName, platform::FileTrust trust,
                                       const char *routine)
{
    platform::SettingsFileRead read = platform::readSettingsFile(fileName, trust);
    if (read.status != platform::SettingsFileRead::Status::Refused)
        return std::move(read.bytes);
    GF_WriteLog(QStringLiteral("[UNA_IniFunctions.%1] %2 not read: %3")
                    .arg(QLatin1String(routine), fileName, read.reason),
                true);
    return std::nullopt;
}

// A line break, CR alone included, would split the entry for other readers of the file.
bool breaksLine(const QString &text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

// Reading trims a value and drops enclosing quotes: a value that would lose blanks or quotes
// that way goes inside double quotes, which reading drops again.
QString quotedWhereNeeded(const QString &value)
{
    if (withoutEnclosingQuotes(value.trimmed()) == value)
        return value;
    return u'"' + value + u'"';
}

// Every entry of the text, in order, as a reader of the file gets it.
std::vector<std::array<QString, 3>> entriesOf(const TIniText &ini)
{
    std::vector<std::array<QString, 3>> entries;
    ini.forEachValue([&](const QString &section, const QString &key, const QString &value) {
        entries.push_back({section, key, value});
    });
    return entries;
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
                      const QString &defaultValue, bool decode, platform::FileTrust trust)
{
    const std::optional<QByteArray> bytes = readIniBytes(fileName, trust, "IniReadString");
    if (!bytes)
        return {};
    return IniReadStringFrom(TIniText::fromBytes(*bytes), section, ident, defaultValue, decode);
}

QString IniReadStringFrom(const TIniText &ini, const QString &section, const QString &ident,
                          const QString &defaultValue, bool decode)
{
    QString result = defaultValue;
    if (const auto value = storedValue(ini, section, ident))
        result = *value;
    return decode ? IniDecodeValue(result) : result;
}

bool IniWriteString(const QString &fileName, const QString &section, const QString &ident,
                    const QString &value, bool encode)
{
    const QString stored = encode ? IniEncodeValue(value) : value;
    if (section.isEmpty() || ident.isEmpty() || breaksLine(section) || breaksLine(ident) ||
        breaksLine(stored))
        return false;

    // The other lines must survive, so a file that cannot be read is not replaced.
    const std::optional<QByteArray> old =
        readIniBytes(fileName, platform::FileTrust::Any, "IniWriteString");
    if (!old)
        return false;
    TIniText ini = TIniText::fromBytes(*old);
    ini.setValue(section, ident, quotedWhereNeeded(stored));
    const QByteArray bytes = ini.toBytes();
    const TIniText reread = TIniText::fromBytes(bytes);
    // What would not read back as written is refused and the file stays as it was: a name
    // with blanks around it, a key line that reads as a section header or a
    // comment, a character that the file's code page lacks. So is a write after which the
    // other entries would read differently: a legacy code page is told from UTF-8 by its
    // bytes, and the changed line may have held the only ones that are not UTF-8.
    if (storedValue(reread, section, ident) != stored || entriesOf(reread) != entriesOf(ini))
        return false;

    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}
