#include "platform/system/jsondocument.h"

#include "platform/system/json.h"
#include "platform/system/utf8.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

namespace platform::json {

void MemberIndex::insert(std::uint32_t node, std::uint32_t hash)
{
    if ((m_used + 1) * 2 > m_slots.size())
        grow();
    std::size_t i = hash & m_mask;
    while (m_slots[i].node != kNone)
        i = (i + 1) & m_mask;
    m_slots[i] = {hash, node};
    ++m_used;
}

void MemberIndex::grow()
{
    std::vector<Slot> old =
        std::exchange(m_slots, std::vector<Slot>(std::max<std::size_t>(64, m_slots.size() * 2)));
    m_mask = m_slots.size() - 1;
    m_used = 0;
    for (const Slot &slot : old)
        if (slot.node != kNone)
            insert(slot.node, slot.hash);
}

std::uint32_t Document::hashOf(QByteArrayView name)
{
    const std::size_t hash =
        std::hash<std::string_view>{}(std::string_view(name.data(), size_t(name.size())));
    return std::uint32_t(hash ^ (hash >> 32));
}

std::uint32_t Document::findMember(std::uint32_t object, QByteArrayView name) const
{
    const Node &node = nodes[object];
    if (node.table != kNone)
        return indexes[node.table].find(
            hashOf(name), [&](std::uint32_t child) { return sameBytes(nameOf(child), name); });
    for (std::uint32_t child = node.first; child != kNone; child = nodes[child].next)
        if (sameBytes(nameOf(child), name))
            return child;
    return kNone;
}

namespace {

// Objects with more members than this get a name index, so that looking a member up, and
// finding a repeated name while parsing, stays cheap however wide the object is.
constexpr std::uint32_t kIndexedFrom = 16;
// What a parse error quotes of the line around the place it stopped.
constexpr qsizetype kQuoteBefore = 24;
constexpr qsizetype kQuoteAfter = 24;

constexpr QByteArrayView kBom("\xEF\xBB\xBF");

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void appendUtf8(std::string &out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

class Parser
{
public:
    Parser(QByteArrayView line, Document &doc)
        : m_begin(line.data())
        , m_p(line.data())
        , m_end(line.data() + line.size())
        , m_doc(doc)
    {}

    bool run();
    QString error;

private:
    // An object or array still open.
    struct Open
    {
        std::uint32_t node;
        std::uint32_t last = kNone; // its last child so far
        bool object;
        bool afterChild = false; // a child was read: ',' or the end comes next
    };

    bool fail(const char *what);
    void skipSpace()
    {
        while (m_p < m_end && isSpace(*m_p))
            ++m_p;
    }
    bool readString(Span &out);
    bool readEscape();
    bool readNumber(Span &out);
    bool readWord(const char *word, Span &out);
    bool readValue(std::uint32_t slot);
    bool close();
    std::uint32_t addNode();
    std::uint32_t memberSlot(Open &parent, Span name);
    std::uint32_t elementSlot(Open &parent);
    void link(Open &parent, std::uint32_t child);
    Span spanOf(const char *from, const char *to) const
    {
        return {std::uint32_t(from - m_begin), std::uint32_t(to - from)};
    }

    const char *const m_begin;
    const char *m_p;
    const char *const m_end;
    Document &m_doc;
    std::vector<Open> m_open;
};

bool Parser::fail(const char *what)
{
    // Quote a few bytes either side of the place, never the whole line: a bad line may be huge.
    const qsizetype at = m_p - m_begin;
    const qsizetype from = std::max<qsizetype>(0, at - kQuoteBefore);
    const qsizetype to = std::min<qsizetype>(m_end - m_begin, at + kQuoteAfter);
    const QString near = decodeUtf8(QByteArrayView(m_begin + from, to - from));
    error = QStringLiteral("JSON parse error at byte %1: %2 near \"%3%4%5\"")
                .arg(at + 1)
                .arg(QLatin1String(what))
                .arg(from > 0 ? QStringLiteral("...") : QString())
                .arg(jsonEscape(near))
                .arg(to < m_end - m_begin ? QStringLiteral("...") : QString());
    return false;
}

bool Parser::run()
{
    if (QByteArrayView(m_p, m_end - m_p).startsWith(kBom))
        m_p += kBom.size();
    skipSpace();
    if (m_p == m_end)
        return fail("no JSON object in the line");
    if (*m_p != '{')
        return fail("not a JSON object");
    m_doc.nodes.reserve(std::min<std::size_t>(std::size_t(m_end - m_p) / 12 + 4, 4096));
    if (!readValue(addNode()))
        return false;
    while (!m_open.empty()) {
        skipSpace();
        if (m_p == m_end)
            return fail("the line ends inside the object");
        Open &top = m_open.back();
        const char closer = top.object ? '}' : ']';
        if (*m_p == closer) {
            ++m_p;
            if (!close())
                return false;
            continue;
        }
        if (top.afterChild) {
            if (*m_p != ',')
                return fail(top.object ? "',' or '}' expected" : "',' or ']' expected");
            ++m_p;
            skipSpace();
            if (m_p == m_end)
                return fail("the line ends inside the object");
        }
        std::uint32_t slot;
        if (top.object) {
            Span name;
            if (*m_p != '"')
                return fail("member name expected");
            if (!readString(name))
                return false;
            skipSpace();
            if (m_p == m_end || *m_p != ':')
                return fail("':' expected");
            ++m_p;
            skipSpace();
            slot = memberSlot(top, name);
        } else {
            slot = elementSlot(top);
        }
        if (slot == kNone)
            return fail("too many values");
        // The child may open a container of its own, so top is not used after this.
        m_open.back().afterChild = true;
        if (!readValue(slot))
            return false;
    }
    skipSpace();
    if (m_p != m_end)
        return fail("text after the object");
    return true;
}

std::uint32_t Parser::addNode()
{
    if (m_doc.nodes.size() >= std::size_t(kNone))
        return kNone;
    m_doc.nodes.emplace_back();
    return std::uint32_t(m_doc.nodes.size() - 1);
}

void Parser::link(Open &parent, std::uint32_t child)
{
    Node &node = m_doc.nodes[parent.node];
    if (parent.last == kNone)
        node.first = child;
    else
        m_doc.nodes[parent.last].next = child;
    parent.last = child;
    ++node.count;
}

std::uint32_t Parser::memberSlot(Open &parent, Span name)
{
    // A repeated name: the new value goes where the first one was.
    const std::uint32_t known = m_doc.findMember(parent.node, m_doc.view(name));
    if (known != kNone)
        return known;
    const std::uint32_t child = addNode();
    if (child == kNone)
        return kNone;
    m_doc.nodes[child].name = name;
    link(parent, child);
    Node &object = m_doc.nodes[parent.node];
    if (object.table != kNone) {
        m_doc.indexes[object.table].insert(child, Document::hashOf(m_doc.view(name)));
    } else if (object.count == kIndexedFrom) {
        object.table = std::uint32_t(m_doc.indexes.size());
        MemberIndex &index = m_doc.indexes.emplace_back();
        for (std::uint32_t c = object.first; c != kNone; c = m_doc.nodes[c].next)
            index.insert(c, Document::hashOf(m_doc.nameOf(c)));
    }
    return child;
}

std::uint32_t Parser::elementSlot(Open &parent)
{
    const std::uint32_t child = addNode();
    if (child != kNone)
        link(parent, child);
    return child;
}

bool Parser::readValue(std::uint32_t slot)
{
    if (m_p == m_end)
        return fail("value expected");
    Kind kind = Kind::Literal;
    Span text;
    switch (*m_p) {
    case '{':
    case '[': {
        if (m_open.size() >= kMaxDepth)
            return fail("JSON nested too deeply");
        const bool object = *m_p == '{';
        ++m_p;
        Node &node = m_doc.nodes[slot];
        node.kind = object ? Kind::Object : Kind::Array;
        node.text = {};
        node.first = kNone;
        node.count = 0;
        node.table = kNone;
        m_open.push_back({slot, kNone, object});
        return true;
    }
    case '"':
        kind = Kind::String;
        if (!readString(text))
            return false;
        break;
    case 't':
        if (!readWord("true", text))
            return false;
        break;
    case 'f':
        if (!readWord("false", text))
            return false;
        break;
    case 'n':
        if (!readWord("null", text))
            return false;
        break;
    default:
        if (!readNumber(text))
            return false;
        break;
    }
    Node &node = m_doc.nodes[slot];
    node.kind = kind;
    node.text = text;
    node.first = kNone;
    node.count = 0;
    node.table = kNone;
    return true;
}

bool Parser::close()
{
    const Open done = m_open.back();
    m_open.pop_back();
    if (done.object)
        return true;
    // An array's elements are listed together, so an element is found by its index at once.
    Node &array = m_doc.nodes[done.node];
    array.table = std::uint32_t(m_doc.elements.size());
    for (std::uint32_t c = array.first; c != kNone; c = m_doc.nodes[c].next)
        m_doc.elements.push_back(c);
    return true;
}

bool Parser::readWord(const char *word, Span &out)
{
    const std::size_t n = std::strlen(word);
    if (std::size_t(m_end - m_p) < n || std::memcmp(m_p, word, n) != 0)
        return fail("invalid literal");
    out = spanOf(m_p, m_p + n);
    m_p += n;
    return true;
}

bool Parser::readNumber(Span &out)
{
    const char *start = m_p;
    if (m_p < m_end && *m_p == '-')
        ++m_p;
    if (m_p == m_end || !isDigit(*m_p))
        return fail(start == m_p ? "value expected" : "invalid number");
    if (*m_p++ != '0')
        while (m_p < m_end && isDigit(*m_p))
            ++m_p;
    if (m_p < m_end && *m_p == '.') {
        ++m_p;
        if (m_p == m_end || !isDigit(*m_p))
            return fail("invalid number");
        while (m_p < m_end && isDigit(*m_p))
            ++m_p;
    }
    if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
        ++m_p;
        if (m_p < m_end && (*m_p == '+' || *m_p == '-'))
            ++m_p;
        if (m_p == m_end || !isDigit(*m_p))
            return fail("invalid number");
        while (m_p < m_end && isDigit(*m_p))
            ++m_p;
    }
    out = spanOf(start, m_p);
    return true;
}

bool Parser::readString(Span &out)
{
    ++m_p; // the opening quote
    const char *start = m_p;
    // Most strings have no escape: they stay where they are in the line.
    while (m_p < m_end) {
        const unsigned char c = static_cast<unsigned char>(*m_p);
        if (c == '"') {
            out = spanOf(start, m_p++);
            return true;
        }
        if (c == '\\')
            break;
        if (c < 0x20)
            return fail("control character in a string");
        ++m_p;
    }
    if (m_p == m_end)
        return fail("the line ends inside a string");
    // With escapes: resolved into the document's bytes behind the line, which never grow
    // beyond twice the line (what an escape stands for never takes more bytes than it).
    std::string &bytes = m_doc.bytes;
    const std::size_t offset = bytes.size();
    bytes.append(start, std::size_t(m_p - start));
    while (m_p < m_end) {
        const unsigned char c = static_cast<unsigned char>(*m_p);
        if (c == '"') {
            ++m_p;
            out = {std::uint32_t(offset), std::uint32_t(bytes.size() - offset)};
            return true;
        }
        if (c == '\\') {
            if (!readEscape())
                return false;
            continue;
        }
        if (c < 0x20)
            return fail("control character in a string");
        bytes += char(c);
        ++m_p;
    }
    return fail("the line ends inside a string");
}

bool Parser::readEscape()
{
    ++m_p; // the backslash
    if (m_p == m_end)
        return fail("the line ends inside a string");
    static constexpr struct
    {
        char escape;
        char c;
    } kShort[] = {{'"', '"'},  {'\\', '\\'}, {'/', '/'},  {'b', '\b'},
                  {'f', '\f'}, {'n', '\n'},  {'r', '\r'}, {'t', '\t'}};
    const char e = *m_p;
    const auto *hit = std::find_if(std::begin(kShort), std::end(kShort),
                                   [e](const auto &s) { return s.escape == e; });
    if (hit != std::end(kShort)) {
        m_doc.bytes += hit->c;
        ++m_p;
        return true;
    }
    if (e != 'u')
        return fail("invalid escape");
    const auto unit = [this]() -> int {
        // m_p is on the 'u'.
        if (m_end - m_p < 5)
            return -1;
        int v = 0;
        for (int i = 1; i <= 4; ++i) {
            const int h = hexValue(m_p[i]);
            if (h < 0)
                return -1;
            v = v * 16 + h;
        }
        m_p += 5;
        return v;
    };
    const int first = unit();
    if (first < 0)
        return fail("invalid \\u escape");
    char32_t cp = char32_t(first);
    if (first >= 0xDC00 && first <= 0xDFFF)
        return fail("unpaired surrogate");
    if (first >= 0xD800 && first <= 0xDBFF) {
        if (m_end - m_p < 2 || m_p[0] != '\\' || m_p[1] != 'u')
            return fail("unpaired surrogate");
        ++m_p;
        const int second = unit();
        if (second < 0xDC00 || second > 0xDFFF)
            return fail("unpaired surrogate");
        cp = 0x10000 + ((char32_t(first) - 0xD800) << 10) + (char32_t(second) - 0xDC00);
    }
    appendUtf8(m_doc.bytes, cp);
    return true;
}

} // namespace

std::shared_ptr<const Document> parseJsonDocument(QByteArrayView line, QString *error)
{
    // Offsets are 32 bits wide and the escapes resolved go behind the line.
    if (line.size() >= qsizetype(UINT32_MAX / 2)) {
        if (error)
            *error = QStringLiteral("JSON line of %1 bytes is too long to read").arg(line.size());
        return nullptr;
    }
    auto doc = std::make_shared<Document>();
    doc->bytes.assign(line.data(), std::size_t(line.size()));
    Parser parser(line, *doc);
    if (!parser.run()) {
        if (error)
            *error = parser.error;
        return nullptr;
    }
    return doc;
}

} // namespace platform::json
