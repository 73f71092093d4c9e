#pragma once
// Ini text as lines, shared by the language table and the ini file routines. A line is a
// section header ("[name]"), a key line (split at the first "="; key and value trimmed) or any
// other line (blank, ";" comment, text before the first section), which is kept as it stands.
// Sections and keys match ignoring letter case; of repeated keys the first one counts. Bytes
// are decoded by their byte-order mark, else as UTF-8, else (not valid UTF-8) as Latin-1, so
// that writing the text back keeps the bytes of the lines it did not change. A value type; no
// shared state.

#include <QByteArray>
#include <QString>
#include <QStringConverter>
#include <QStringList>

#include <functional>
#include <optional>

class TIniText
{
public:
    TIniText() = default;
    static TIniText fromBytes(const QByteArray &bytes);

    // The bytes to store: the encoding, byte-order mark and line end that were read (LF for new
    // text), the last line ended too. A character that a legacy code page lacks becomes "?".
    QByteArray toBytes() const;

    // The value of the first key line of section that matches key, or nothing.
    std::optional<QString> value(const QString &section, const QString &key) const;

    // Replaces the value of that key line, or adds "key=value" after the last line of the
    // section, or adds the section with the key at the end.
    void setValue(const QString &section, const QString &key, const QString &value);

    // Every key line that stands inside a section, in file order.
    void forEachValue(const std::function<void(const QString &section, const QString &key,
                                               const QString &value)> &visit) const;

private:
    QStringList FLines;
    QString FEol = QStringLiteral("\n");
    QStringConverter::Encoding FEncoding = QStringConverter::Utf8;
    bool FBom = false;
};
