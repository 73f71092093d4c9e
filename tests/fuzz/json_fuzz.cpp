// The JSON reader, checked against nlohmann/json reading the same line:
//  - it accepts exactly the lines that hold one JSON object nested at most 256 deep (nlohmann
//    cannot tell for a line with a number too large for a double, which is still a number to
//    the reader), and a refusal quotes only a little of the line;
//  - it gives that document: members in order (a repeated name keeps its first place and takes
//    the last value), names and strings exactly as sent, literals as sent (numbers compared by
//    value), each member found by its name, each element by its index and each spellable path
//    ("$.a[2].b"; no empty name, none holding "." or "[") by the path;
//  - its compact text of the root reads to the same document;
//  - written back with JsonWriter (literals as their text, an array inside an array as its
//    compact text), the one-line document reads again to the same texts everywhere.
// Bytes that are not UTF-8 read as U+FFFD, so the reference reads the line with them replaced.
// Input: the line.
#include "fuzzcheck.h"
#include "fuzzinput.h"
#include "platform/system/json.h"

#include <QSet>
#include <QStringDecoder>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using Document = nlohmann::ordered_json;
using platform::JsonReader;
using platform::JsonValue;
using platform::JsonWriter;

constexpr int kMaxDepth = 256;
constexpr qsizetype kMaxErrorText = 512;

// UTF-8 as it is, a leading U+FEFF included; a sequence cut off at the end is U+FFFD too.
QString exactText(QByteArrayView utf8)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom |
                                                     QStringDecoder::Flag::Stateless);
    return decoder.decode(utf8);
}

QString exactText(const std::string &utf8)
{
    return exactText(QByteArrayView(utf8.data(), qsizetype(utf8.size())));
}

int depth(const Document &node)
{
    int deepest = 0;
    if (!node.is_structured())
        return 0;
    for (const Document &child : node)
        deepest = std::max(deepest, depth(child));
    return deepest + 1;
}

// The reference's reading of a line: the document, or discarded; overflow is set when it
// stopped at a number too large for a double (which the reader takes as a literal).
struct Reference
{
    Document document = Document::value_t::discarded;
    bool overflow = false;
};

Reference reference(const QByteArray &utf8)
{
    Reference r;
    try {
        r.document = Document::parse(utf8.cbegin(), utf8.cend());
    } catch (const Document::out_of_range &e) {
        r.overflow = e.id == 406;
    } catch (const Document::exception &) {
    }
    return r;
}

void fail(const char *what, const QString &where, const QString &detail, const QString &line)
{
    FuzzFail(what, QStringLiteral("at %1: %2\nline: %3").arg(where, detail, FuzzShow(line)));
}

// Checks the reader's value against the reference's; path is the value's path while it can be
// spelt, else empty.
class Check
{
public:
    Check(const JsonReader &reader, const QString &line)
        : m_reader(reader)
        , m_line(line)
    {}

    void same(const JsonValue &value, const Document &expected, const QString &where,
              const QString &path)
    {
        if (!path.isEmpty()) {
            const JsonValue found = m_reader.find(path);
            if (found.text() != value.text() || found.childCount() != value.childCount())
                fail("the path finds the value", where, FuzzShow(path), m_line);
        }
        if (expected.is_structured()) {
            if (value.isObject() != expected.is_object() ||
                value.isArray() != expected.is_array() ||
                value.childCount() != int(expected.size()))
                fail("same container", where, QString::number(value.childCount()), m_line);
            if (expected.is_object())
                members(value, expected, where, path);
            else
                elements(value, expected, where, path);
            return;
        }
        if (value.childCount() != 0)
            fail("a leaf", where, QString::number(value.childCount()), m_line);
        if (!sameLeaf(value.text(), expected))
            fail("same text", where,
                 FuzzShow(value.text()) + QStringLiteral(" for ") +
                     exactText(expected.is_string() ? expected.get_ref<const std::string &>()
                                                    : expected.dump()),
                 m_line);
    }

private:
    void members(const JsonValue &value, const Document &expected, const QString &where,
                 const QString &path)
    {
        auto child = value.begin();
        for (const auto &[key, member] : expected.items()) {
            const QString name = exactText(key);
            const QString here = where + u'.' + FuzzShow(name);
            if (child->name() != name)
                fail("same name", here, FuzzShow(child->name()), m_line);
            const JsonValue byName =
                value.member(QUtf8StringView(key.data(), qsizetype(key.size())));
            if (!byName || byName.text() != child->text())
                fail("the member found by its name", here, QString(), m_line);
            const bool spellable =
                !path.isEmpty() && !name.isEmpty() && !name.contains(u'.') && !name.contains(u'[');
            same(*child, member, here, spellable ? path + u'.' + name : QString());
            ++child;
        }
    }

    void elements(const JsonValue &value, const Document &expected, const QString &where,
                  const QString &path)
    {
        auto child = value.begin();
        for (qsizetype i = 0; i < qsizetype(expected.size()); ++i, ++child) {
            const QString index = u'[' + QString::number(i) + u']';
            if (value.at(i).text() != child->text())
                fail("the element found by its index", where + index, QString(), m_line);
            same(*child, expected[std::size_t(i)], where + index,
                 path.isEmpty() ? QString() : path + index);
        }
    }

    static bool sameLeaf(const QString &text, const Document &expected)
    {
        if (expected.is_string())
            return text == exactText(expected.get_ref<const std::string &>());
        if (!expected.is_number())
            return text == exactText(expected.dump());
        // A number as sent: the same value.
        const std::string digits = text.toStdString();
        char *end = nullptr;
        const double value = std::strtod(digits.c_str(), &end);
        return !digits.empty() && end == digits.c_str() + digits.size() &&
               value == expected.get<double>();
    }

    const JsonReader &m_reader;
    const QString &m_line;
};

// Writes a value back through JsonWriter.
void write(JsonWriter &writer, const JsonValue &value, const QString *name)
{
    if (value.isObject()) {
        name ? writer.beginObject(*name) : writer.beginObject();
        for (const JsonValue &child : value) {
            const QString childName = child.name();
            write(writer, child, &childName);
        }
        writer.endObject();
    } else if (value.isArray() && name) {
        writer.beginArray(*name);
        for (const JsonValue &child : value)
            write(writer, child, nullptr);
        writer.endArray();
    } else {
        name ? writer.add(*name, value.text()) : writer.addValue(value.text());
    }
}

bool distinctNames(const JsonValue &object)
{
    QSet<QString> names;
    for (const JsonValue &child : object)
        names.insert(child.name());
    return names.size() == object.childCount();
}

// The document read again after writing: the same texts everywhere. Objects whose names were
// told apart only by bytes that are not UTF-8 are written with names alike and merge.
void sameAgain(const JsonValue &first, const JsonValue &again, const QString &where,
               const QString &written)
{
    const bool written_as_text = first.isArray() && !again.isArray();
    if (!first.isObject() && !(first.isArray() && !written_as_text)) {
        if (again.text() != first.text())
            fail("the same text again", where, FuzzShow(again.text()), written);
        return;
    }
    if (first.isObject() && !distinctNames(first))
        return;
    if (again.childCount() != first.childCount())
        fail("the same children again", where, QString::number(again.childCount()), written);
    auto child = again.begin();
    for (const JsonValue &expected : first) {
        if (child->name() != expected.name())
            fail("the same name again", where, FuzzShow(child->name()), written);
        sameAgain(expected, *child, where + u'/' + FuzzShow(expected.name()), written);
        ++child;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString line = exactText(bytes);
    const QByteArray utf8 = line.toUtf8();
    const bool isUtf8 = utf8 == bytes;
    const Reference expected = reference(utf8);
    // A NUL byte is no JSON anywhere, but the reference takes it for the end of the line.
    const bool wanted = !expected.document.is_discarded() && expected.document.is_object() &&
                        depth(expected.document) <= kMaxDepth && !utf8.contains('\0');

    JsonReader reader;
    QString error;
    const bool parsed = reader.parseUtf8(bytes, &error);
    // The reference stops at a number too large for it, so it cannot tell then.
    FUZZ_CHECK(parsed == wanted || expected.overflow, QStringLiteral("parsed %1, error %2, line %3")
                                                          .arg(parsed)
                                                          .arg(FuzzShow(error), FuzzShow(line)));
    FUZZ_CHECK(parsed || (!error.isEmpty() && error.size() <= kMaxErrorText), FuzzShow(error));
    if (!parsed)
        return 0;

    if (isUtf8 && !expected.overflow) {
        Check(reader, line)
            .same(reader.root(), expected.document, QStringLiteral("$"), QStringLiteral("$"));
        FUZZ_CHECK(reference(reader.value(QStringLiteral("$")).toUtf8()).document ==
                       expected.document,
                   FuzzShow(reader.value(QStringLiteral("$"))) + QStringLiteral("\nline: ") +
                       FuzzShow(line));
    }

    JsonWriter writer;
    write(writer, reader.root(), nullptr);
    const QString written = writer.text();
    FUZZ_CHECK(!written.contains(u'\n') && !written.contains(u'\r'), FuzzShow(written));
    JsonReader again;
    FUZZ_CHECK(again.parse(written, &error), FuzzShow(error) + u' ' + FuzzShow(written));
    sameAgain(reader.root(), again.root(), QStringLiteral("$"), written);
    return 0;
}
