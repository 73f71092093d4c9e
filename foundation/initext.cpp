/*
 * Keeps ini text as its original lines and edits them in place. fromBytes picks the encoding,
 * byte-order mark and line end, then splits the text; toBytes joins the lines back with the same
 * three. Every lookup or edit rescans the lines through parseLine and tracks the current section,
 * so nothing is cached between calls.
 */
#include "foundation/initext.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

enum class LineKind
{
    Other,
    Section,
    Key
};

struct ParsedLine
{
    LineKind kind = LineKind::Other;
    QString name; // section name or key
    QString value;
};

// Trimming first lets indented headers and keys count. Only the first "=" splits a line: "a = b =
// c" gives key "a" and value "b = c". "[]" is a section with an empty name.
ParsedLine parseLine(const QString &line)
{
    const QString s = line.trimmed();
    if (s.isEmpty() || s.startsWith(u';'))
        return {};
    if (s.size() >= 2 && s.startsWith(u'[') && s.endsWith(u']'))
        return {LineKind::Section, s.mid(1, s.size() - 2).trimmed(), {}};
    const qsizetype eq = s.indexOf(u'=');
    if (eq < 0)
        return {};
    return {LineKind::Key, s.left(eq).trimmed(), s.mid(eq + 1).trimmed()};
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

TIniText TIniText::fromBytes(const QByteArray &bytes)
{
    TIniText ini;
    QString text;
    if (const auto bomEncoding = QStringConverter::encodingForData(bytes)) {
        // Only a byte-order mark gives an answer here; the decoder drops it.
        ini.FEncoding = *bomEncoding;
        ini.FBom = true;
        QStringDecoder decoder(*bomEncoding);
        text = decoder.decode(bytes);
    } else {
        QStringDecoder utf8(QStringConverter::Utf8);
        text = utf8.decode(bytes);
        if (utf8.hasError()) {
            // Not UTF-8: a legacy code page. Latin-1 maps every byte to one character and back.
            ini.FEncoding = QStringConverter::Latin1;
            text = QString::fromLatin1(bytes);
        }
    }
    if (text.isEmpty())
        return ini;
    // "a=1\r\nb=2\r\n" splits into "a=1\r", "b=2\r" and an empty last piece, which is dropped. The
    // loop chops each "\r" and sets FEol to CR LF, so a single CR-ended line makes the whole text
    // be written back with CR LF.
    ini.FLines = text.split(u'\n');
    if (text.endsWith(u'\n'))
        ini.FLines.removeLast();
    for (QString &line : ini.FLines) {
        if (line.endsWith(u'\r')) {
            line.chop(1);
            ini.FEol = QStringLiteral("\r\n");
        }
    }
    return ini;
}

QByteArray TIniText::toBytes() const
{
    // The last line gets its line end too, matching how fromBytes dropped the final empty piece;
    // an empty list gives no text.
    QString text = FLines.join(FEol);
    if (!FLines.isEmpty())
        text += FEol;
    QStringEncoder encoder(FEncoding, FBom ? QStringConverter::Flag::WriteBom
                                           : QStringConverter::Flag::Default);
    return encoder.encode(text);
}

std::optional<QString> TIniText::value(const QString &section, const QString &key) const
{
    // A key counts only after a header that matches; any later header resets the flag.
    bool inSection = false;
    for (const QString &line : FLines) {
        const ParsedLine parsed = parseLine(line);
        if (parsed.kind == LineKind::Section)
            inSection = sameName(parsed.name, section);
        else if (parsed.kind == LineKind::Key && inSection && sameName(parsed.name, key))
            return parsed.value;
    }
    return std::nullopt;
}

void TIniText::setValue(const QString &section, const QString &key, const QString &value)
{
    const QString keyLine = key + u'=' + value;
    bool inSection = false;
    // This is the index of the matching header or of its last non-blank line, so a new key lands
    // before the blank lines that separate the section from the next one. If several headers
    // match, it ends inside the last of them.
    qsizetype lastOfSection = -1;
    for (qsizetype i = 0; i < FLines.size(); ++i) {
        const ParsedLine parsed = parseLine(FLines.at(i));
        if (parsed.kind == LineKind::Section) {
            inSection = sameName(parsed.name, section);
            if (inSection)
                lastOfSection = i;
            continue;
        }
        if (!inSection)
            continue;
        if (parsed.kind == LineKind::Key && sameName(parsed.name, key)) {
            FLines[i] = keyLine;
            return;
        }
        if (!FLines.at(i).trimmed().isEmpty())
            lastOfSection = i;
    }
    if (lastOfSection >= 0) {
        FLines.insert(lastOfSection + 1, keyLine);
        return;
    }
    FLines << u'[' + section + u']' << keyLine;
}

void TIniText::forEachValue(
    const std::function<void(const QString &, const QString &, const QString &)> &visit) const
{
    QString section;
    bool inSection = false;
    for (const QString &line : FLines) {
        ParsedLine parsed = parseLine(line);
        if (parsed.kind == LineKind::Section) {
            section = std::move(parsed.name);
            inSection = true;
        } else if (parsed.kind == LineKind::Key && inSection) {
            visit(section, parsed.name, parsed.value);
        }
    }
}
