// Ini files: any bytes read as ini text.
//  - The text written back reads to the same entries, and writing that again gives the same
//    bytes.
//  - IniReadString finds what the text holds: the first entry of a section and key, one pair of
//    enclosing quotes removed.
//  - IniWriteString of any entry reads back as written and leaves every other entry of the file
//    as it was, or it is refused and the file keeps its bytes.
// Input: section, key and value (each a FuzzText), the file's bytes, and (read from the end)
// whether the value is encoded.
#include "foundation/ini.h"
#include "foundation/initext.h"
#include "fuzzcheck.h"
#include "fuzzinput.h"

#include <QFile>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

struct Entry
{
    QString section;
    QString key;
    QString value;
    friend bool operator==(const Entry &, const Entry &) = default;
};

std::vector<Entry> entries(const TIniText &ini)
{
    std::vector<Entry> all;
    ini.forEachValue([&](const QString &section, const QString &key, const QString &value) {
        all.push_back({section, key, value});
    });
    return all;
}

QString show(const std::vector<Entry> &all)
{
    QString out;
    for (const Entry &e : all)
        out += QStringLiteral("[%1] %2 = %3\n")
                   .arg(FuzzShow(e.section), FuzzShow(e.key), FuzzShow(e.value));
    return out;
}

bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The entries that are not of section/key.
std::vector<Entry> others(std::vector<Entry> all, const QString &section, const QString &key)
{
    std::erase_if(all,
                  [&](const Entry &e) { return same(e.section, section) && same(e.key, key); });
    return all;
}

// Whether an entry of the same section and key comes before all[index].
bool shadowed(const std::vector<Entry> &all, std::size_t index)
{
    for (std::size_t i = 0; i < index; ++i) {
        if (same(all[i].section, all[index].section) && same(all[i].key, all[index].key))
            return true;
    }
    return false;
}

QString dequoted(const QString &value)
{
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == u'"' || value.front() == u'\''))
        return value.mid(1, value.size() - 2);
    return value;
}

bool store(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

QByteArray load(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const bool encode = input.ConsumeBool();
    const QString section = FuzzText(input, 24);
    const QString key = FuzzText(input, 24);
    const QString value = FuzzText(input, 48);
    const QByteArray bytes = FuzzRest(input);

    const TIniText ini = TIniText::fromBytes(bytes);
    const std::vector<Entry> before = entries(ini);
    const QByteArray written = ini.toBytes();
    const TIniText reread = TIniText::fromBytes(written);
    FUZZ_CHECK(entries(reread) == before,
               show(entries(reread)) + QStringLiteral("\nbefore:\n") + show(before));
    FUZZ_CHECK(reread.toBytes() == written, QString::fromLatin1(written.toHex(' ')));

    const QString path = FuzzFolder() + QStringLiteral("fuzz.ini");
    FUZZ_CHECK(store(path, bytes), path);
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (shadowed(before, i))
            continue;
        const Entry &e = before[i];
        const QString read = IniReadString(path, e.section, e.key, QStringLiteral("\x01"), false);
        FUZZ_CHECK(read == dequoted(e.value), FuzzShow(read) + QStringLiteral(" for ") + show({e}));
    }

    if (IniWriteString(path, section, key, value, encode)) {
        const std::vector<Entry> after = entries(TIniText::fromBytes(load(path)));
        FUZZ_CHECK(others(after, section, key) == others(before, section, key),
                   show(after) + QStringLiteral("\nbefore:\n") + show(before));
        // Encoded, the value comes back as its escapes give it (literal ones are undone too).
        const QString expected = encode ? IniDecodeValue(IniEncodeValue(value)) : value;
        const QString read = IniReadString(path, section, key, QStringLiteral("\x01"), encode);
        FUZZ_CHECK(read == expected, FuzzShow(read) + QStringLiteral(" for ") +
                                         show({{section, key, value}}) +
                                         QStringLiteral("\nafter:\n") + show(after));
    } else {
        FUZZ_CHECK(load(path) == bytes, show({{section, key, value}}));
    }
    QFile::remove(path);
    return 0;
}
