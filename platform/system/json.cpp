#include "platform/system/json.h"

#include "platform/system/jsondocument.h"
#include "platform/system/utf8.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

namespace platform {

namespace {

unsigned unitOf(QChar c)
{
    return c.unicode();
}

unsigned unitOf(char c)
{
    return static_cast<unsigned char>(c);
}

// Escapes a string body into out, for QString text and for UTF-8 bytes alike: bytes of
// multi-byte characters are never below 0x20, so they pass as they are.
template <typename Out, typename In> void appendEscaped(Out &out, const In &in)
{
    // The characters with a short escape; other control characters get \u00XX.
    static constexpr struct
    {
        char c;
        char escaped;
    } kShort[] = {{'"', '"'},  {'\\', '\\'}, {'\b', 'b'}, {'\f', 'f'},
                  {'\n', 'n'}, {'\r', 'r'},  {'\t', 't'}};
    static constexpr char kHex[] = "0123456789abcdef";
    for (const auto c : in) {
        const unsigned unit = unitOf(c);
        const auto *hit = std::find_if(std::begin(kShort), std::end(kShort),
                                       [unit](const auto &e) { return unit == unsigned(e.c); });
        if (hit != std::end(kShort)) {
            out += '\\';
            out += hit->escaped;
        } else if (unit < 0x20) {
            out += "\\u00";
            out += kHex[unit >> 4];
            out += kHex[unit & 0xF];
        } else {
            out += c;
        }
    }
}

} // namespace

QString jsonEscape(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    appendEscaped(out, text);
    return out;
}

namespace {

QString quoted(const QString &text)
{
    return u'"' + jsonEscape(text) + u'"';
}

} // namespace

// --- writer ---------------------------------------------------------------------------------

void JsonWriter::startValue(const QString *name, bool isContainer)
{
    if (m_open.empty()) {
        if (!m_text.isEmpty())
            throw std::logic_error("JSON document already complete");
        if (name || !isContainer)
            throw std::logic_error("JSON value outside an object");
        return;
    }
    Level &top = m_open.back();
    if (top.array && name)
        throw std::logic_error("JSON member inside an array");
    if (!top.array && !name)
        throw std::logic_error("JSON element inside an object");
    if (top.count++ > 0)
        m_text += u',';
    if (name)
        m_text += quoted(*name) + u':';
}

void JsonWriter::beginObject()
{
    startValue(nullptr, true);
    m_text += u'{';
    m_open.push_back({false, 0});
}

void JsonWriter::beginObject(const QString &name)
{
    startValue(&name, true);
    m_text += u'{';
    m_open.push_back({false, 0});
}

void JsonWriter::endObject()
{
    if (m_open.empty() || m_open.back().array)
        throw std::logic_error("JSON object end without an open object");
    m_open.pop_back();
    m_text += u'}';
}

void JsonWriter::beginArray(const QString &name)
{
    startValue(&name, true);
    m_text += u'[';
    m_open.push_back({true, 0});
}

void JsonWriter::endArray()
{
    if (m_open.empty() || !m_open.back().array)
        throw std::logic_error("JSON array end without an open array");
    m_open.pop_back();
    m_text += u']';
}

void JsonWriter::add(const QString &name, const QString &value)
{
    startValue(&name, false);
    m_text += quoted(value);
}

void JsonWriter::addValue(const QString &value)
{
    startValue(nullptr, false);
    m_text += quoted(value);
}

QString JsonWriter::text() const
{
    if (!m_open.empty())
        throw std::logic_error("JSON document not closed");
    return m_text;
}

// --- reader ---------------------------------------------------------------------------------

namespace {

using json::Document;
using json::Kind;
using json::kNone;
using json::Node;

// The lines of a pipe repeat most of their values: a status, an operation, and, while transfers
// run, each transfer's id and file name several times a second. The texts of values up to a few
// hundred bytes that were seen before are kept per thread (a two-way cache of 4,096 texts) and
// handed out again, sharing their data, so a repeated value costs neither decoding nor an
// allocation. A value seen once is only noted (by its hash): a message of thousands of values
// seen once neither pays for keeping them nor pushes the repeated ones out.
class RecentTexts
{
public:
    QString text(QByteArrayView bytes)
    {
        if (bytes.size() > kLongest)
            return decodeUtf8(bytes);
        if (m_sets.empty()) {
            m_sets.resize(kSets);
            m_seen.resize(kSeen);
        }
        const std::uint32_t hash = json::Document::hashOf(bytes);
        Set &set = m_sets[hash % kSets];
        for (unsigned way = 0; way < 2; ++way) {
            const Entry &entry = set.ways[way];
            if (entry.hash == hash && json::sameBytes(entry.bytes, bytes)) {
                set.last = way;
                return entry.text;
            }
        }
        std::uint32_t &seen = m_seen[hash % kSeen];
        if (seen != hash) {
            seen = hash;
            return decodeUtf8(bytes);
        }
        set.last ^= 1; // the one used longer ago goes
        Entry &entry = set.ways[set.last];
        entry = {hash, bytes.toByteArray(), decodeUtf8(bytes)};
        return entry.text;
    }

private:
    static constexpr qsizetype kLongest = 160;
    static constexpr std::size_t kSets = 2048;
    static constexpr std::size_t kSeen = 8192;
    struct Entry
    {
        std::uint32_t hash = 0;
        QByteArray bytes;
        QString text;
    };
    struct Set
    {
        Entry ways[2];
        unsigned last = 0;
    };
    std::vector<Set> m_sets;
    std::vector<std::uint32_t> m_seen;
};

QString recentText(QByteArrayView bytes)
{
    RecentTexts *recent = json::PerThread<RecentTexts>::get();
    return recent ? recent->text(bytes) : decodeUtf8(bytes);
}

QByteArrayView bytesOf(QUtf8StringView text)
{
    return QByteArrayView(text.data(), text.size());
}

void appendJson(const Document &doc, const Node &node, std::string &out)
{
    switch (node.kind) {
    case Kind::String:
        out += '"';
        appendEscaped(out, doc.view(node.text));
        out += '"';
        return;
    case Kind::Literal: {
        const QByteArrayView text = doc.view(node.text);
        out.append(text.data(), std::size_t(text.size()));
        return;
    }
    case Kind::Object:
    case Kind::Array: {
        const bool object = node.kind == Kind::Object;
        out += object ? '{' : '[';
        for (std::uint32_t c = node.first; c != kNone; c = doc.nodes[c].next) {
            if (c != node.first)
                out += ',';
            if (object) {
                out += '"';
                appendEscaped(out, doc.nameOf(c));
                out += "\":";
            }
            appendJson(doc, doc.nodes[c], out);
        }
        out += object ? '}' : ']';
        return;
    }
    }
}

} // namespace

bool JsonValue::isObject() const
{
    return m_doc && m_doc->nodes[m_node].kind == Kind::Object;
}

bool JsonValue::isArray() const
{
    return m_doc && m_doc->nodes[m_node].kind == Kind::Array;
}

QString JsonValue::text() const
{
    if (!m_doc)
        return {};
    const Node &node = m_doc->nodes[m_node];
    if (node.kind == Kind::String || node.kind == Kind::Literal)
        return recentText(m_doc->view(node.text));
    std::string out;
    appendJson(*m_doc, node, out);
    return decodeUtf8(QByteArrayView(out.data(), qsizetype(out.size())));
}

QByteArrayView JsonValue::utf8() const
{
    if (!m_doc)
        return {};
    const Node &node = m_doc->nodes[m_node];
    return node.kind == Kind::String || node.kind == Kind::Literal ? m_doc->view(node.text)
                                                                   : QByteArrayView();
}

QByteArrayView JsonValue::nameUtf8() const
{
    return m_doc ? m_doc->nameOf(m_node) : QByteArrayView();
}

QString JsonValue::name() const
{
    return decodeUtf8(nameUtf8());
}

int JsonValue::childCount() const
{
    return m_doc ? int(m_doc->nodes[m_node].count) : -1;
}

QStringList JsonValue::strings() const
{
    QStringList out;
    out.reserve(std::max(childCount(), 0));
    for (const JsonValue &child : *this)
        out += child.text();
    return out;
}

JsonValue JsonValue::member(QUtf8StringView name) const
{
    if (!isObject())
        return {};
    const std::uint32_t found = m_doc->findMember(m_node, bytesOf(name));
    return found == kNone ? JsonValue() : JsonValue(m_doc, found);
}

void JsonValue::findMembers(const QUtf8StringView *names, std::size_t count, JsonValue *found) const
{
    if (!isObject())
        return;
    const Node &object = m_doc->nodes[m_node];
    if (object.table != kNone) { // indexed: each name at once
        for (std::size_t i = 0; i < count; ++i)
            found[i] = member(names[i]);
        return;
    }
    // Messages mostly hold their members in the order a handler asks for them: each name is
    // looked for from the member after the last one found, round to where the search began.
    const json::Node *nodes = m_doc->nodes.data();
    std::uint32_t cursor = object.first;
    for (std::size_t i = 0; i < count; ++i) {
        const QByteArrayView wanted = bytesOf(names[i]);
        std::uint32_t c = cursor;
        for (std::uint32_t step = 0; step < object.count; ++step) {
            if (c == kNone)
                c = object.first;
            if (json::sameBytes(m_doc->view(nodes[c].name), wanted)) {
                found[i] = JsonValue(m_doc, c);
                cursor = nodes[c].next;
                break;
            }
            c = nodes[c].next;
        }
    }
}

JsonValue JsonValue::at(qsizetype index) const
{
    if (!isArray())
        return {};
    const Node &array = m_doc->nodes[m_node];
    if (index < 0 || index >= qsizetype(array.count))
        return {};
    return JsonValue(m_doc, m_doc->elements[array.table + std::size_t(index)]);
}

JsonIterator JsonValue::begin() const
{
    if (!m_doc)
        return {};
    const std::uint32_t first = m_doc->nodes[m_node].first;
    return first == kNone ? JsonIterator() : JsonIterator(JsonValue(m_doc, first));
}

JsonIterator &JsonIterator::operator++()
{
    const std::uint32_t next = m_value.m_doc->nodes[m_value.m_node].next;
    m_value = next == kNone ? JsonValue() : JsonValue(m_value.m_doc, next);
    return *this;
}

bool JsonReader::parseUtf8(QByteArrayView line, QString *error)
{
    m_doc.reset(); // its document may serve this line
    m_doc = json::parseJsonDocument(line, error);
    return m_doc != nullptr;
}

bool JsonReader::parse(const QString &line, QString *error)
{
    return parseUtf8(line.toUtf8(), error);
}

JsonValue JsonReader::root() const
{
    return m_doc ? JsonValue(m_doc.get(), 0) : JsonValue();
}

JsonValue JsonReader::find(const QString &path) const
{
    const QByteArray utf8 = path.toUtf8();
    if (!m_doc || !utf8.startsWith('$'))
        return {};
    JsonValue value = root();
    QByteArrayView rest = QByteArrayView(utf8).sliced(1);
    while (value && !rest.isEmpty()) {
        if (rest.front() == '.') {
            qsizetype end = 1;
            while (end < rest.size() && rest[end] != '.' && rest[end] != '[')
                ++end;
            if (end == 1)
                return {};
            value = value.member(QUtf8StringView(rest.sliced(1, end - 1)));
            rest = rest.sliced(end);
        } else if (rest.front() == '[') {
            const qsizetype close = rest.indexOf(']');
            if (close < 0)
                return {};
            const QByteArrayView digits = rest.sliced(1, close - 1);
            bool ok = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(),
                                                       [](char c) { return c >= '0' && c <= '9'; });
            const qulonglong index = ok ? digits.toULongLong(&ok) : 0;
            if (!ok || index > qulonglong(std::numeric_limits<qsizetype>::max()))
                return {};
            value = value.at(qsizetype(index));
            rest = rest.sliced(close + 1);
        } else {
            return {};
        }
    }
    return value;
}

} // namespace platform
