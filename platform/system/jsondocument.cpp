#include "platform/system/jsondocument.h"

#include "platform/system/json.h"
#include "platform/system/utf8.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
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

std::uint32_t Document::hashOf(QByteArrayView bytes)
{
    // Eight bytes at a time, each mixed in by a multiplication; the rest as at most two words.
    const char *p = bytes.data();
    qsizetype n = bytes.size();
    std::uint64_t hash = 0x9E3779B97F4A7C15 ^ std::uint64_t(n);
    const auto mix = [&hash](std::uint64_t word) {
        hash = (hash ^ word) * 0xBF58476D1CE4E5B9;
        hash ^= hash >> 31;
    };
    for (; n >= 8; n -= 8, p += 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        mix(word);
    }
    if (n >= 4) {
        std::uint32_t head, tail;
        std::memcpy(&head, p, 4);
        std::memcpy(&tail, p + n - 4, 4);
        mix(std::uint64_t(head) << 32 | tail);
    } else if (n > 0) {
        const auto at = [p](qsizetype i) {
            return std::uint64_t(static_cast<unsigned char>(p[i]));
        };
        mix(at(0) << 16 | at(n / 2) << 8 | at(n - 1));
    }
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

// Documents of small lines are kept for the next lines of the same thread: a line then costs no
// allocation for its nodes and bytes. The last holder of a document hands it to its own thread's
// spares (the shared pointer's release orders that after every other holder's last use); large
// ones go, so a huge line's memory is given back.
constexpr std::size_t kSpares = 2;
constexpr std::size_t kSpareBytes = 64 * 1024;
constexpr std::size_t kSpareNodes = 4096;
using SpareDocuments = PerThread<std::vector<std::unique_ptr<Document>>>;

struct KeepSpare
{
    void operator()(Document *doc) const
    {
        std::unique_ptr<Document> owned(doc);
        std::vector<std::unique_ptr<Document>> *spare = SpareDocuments::get();
        if (spare && doc->bytes.capacity() <= kSpareBytes && doc->nodes.capacity() <= kSpareNodes &&
            spare->size() < kSpares)
            spare->push_back(std::move(owned));
    }
};

std::shared_ptr<Document> takeSpareDocument()
{
    std::vector<std::unique_ptr<Document>> *spare = SpareDocuments::get();
    if (!spare || spare->empty())
        return std::shared_ptr<Document>(new Document, KeepSpare());
    std::unique_ptr<Document> doc = std::move(spare->back());
    spare->pop_back();
    doc->bytes.clear();
    // The nodes stay: a line overwrites those it uses.
    doc->elements.clear();
    doc->indexes.clear();
    return std::shared_ptr<Document>(doc.release(), KeepSpare());
}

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

// The bit of a member name in Children::names: its tag spread over 256 bits.
unsigned nameBit(QByteArrayView name)
{
    return unsigned((nameTag(name) * 0x9E3779B97F4A7C15) >> 56);
}

// The first byte from p on that ends a string, starts an escape or is a control character;
// end when there is none. Sixteen (or eight) bytes at a time: most strings are plain text.
static_assert(std::endian::native == std::endian::little, "the first byte is the lowest");
const char *stringStop(const char *p, const char *end)
{
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i control = _mm_set1_epi8(0x1F);
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        // A byte is at most 0x1F when the larger of it and 0x1F is 0x1F.
        const __m128i stop = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)),
            _mm_cmpeq_epi8(_mm_max_epu8(bytes, control), control));
        const unsigned mask = unsigned(_mm_movemask_epi8(stop));
        if (mask)
            return p + std::countr_zero(mask);
        p += 16;
    }
#endif
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighs = 0x8080808080808080;
    while (end - p >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        const std::uint64_t quote = word ^ (kOnes * '"');
        const std::uint64_t backslash = word ^ (kOnes * '\\');
        // A byte that is '"', '\\' or below 0x20 sets its high bit here; bytes above the first
        // such byte may be marked wrongly, the first one never is.
        const std::uint64_t stop =
            (((quote - kOnes) & ~quote) | ((backslash - kOnes) & ~backslash) |
             ((word - kOnes * 0x20) & ~word)) &
            kHighs;
        if (stop)
            return p + std::countr_zero(stop) / 8;
        p += 8;
    }
    for (; p < end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\' || c < 0x20)
            return p;
    }
    return end;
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
    // The children of an object or array while it is read; they go into its node at its end.
    struct Children
    {
        std::uint32_t parent;
        std::uint32_t first = kNone;
        std::uint32_t last = kNone;
        std::uint32_t count = 0;
        std::uint32_t index = kNone; // a wide object's member index
        // A bit per member name seen (see nameBit): most new names need no search for a
        // repeat.
        std::uint64_t names[4] = {};
    };

    bool fail(const char *what);
    void skipSpace()
    {
        while (m_p < m_end && isSpace(*m_p))
            ++m_p;
    }
    // Whether the next character after any blanks is c; the lines of the pipes mostly have no
    // blanks, so c is looked for first.
    bool nextIs(char c)
    {
        if (m_p != m_end && *m_p == c)
            return true;
        skipSpace();
        return m_p != m_end && *m_p == c;
    }
    // The readers of a token return its span, or kFailed with the error set. (Spans go back
    // by value: built in a register and stored whole, they are cheap to read back.)
    static constexpr Span kFailed{kNone, kNone};
    static bool failed(Span span) { return span.offset == kNone; }
    Span failSpan(const char *what)
    {
        fail(what);
        return kFailed;
    }
    Span readString()
    {
        ++m_p; // the opening quote
        const char *start = m_p;
        // Most strings have no escape: they stay where they are in the line.
        m_p = stringStop(m_p, m_end);
        if (m_p != m_end && *m_p == '"')
            return spanOf(start, m_p++);
        return readEscapedString(start);
    }
    Span readEscapedString(const char *start);
    bool readEscape();
    Span readNumber();
    Span readWord(const char *word);
    // Each reads one value into the node slot; depth counts the containers it is in.
    bool readValue(std::uint32_t slot, std::size_t depth);
    bool readObject(std::uint32_t slot, std::size_t depth);
    bool readArray(std::uint32_t slot, std::size_t depth);
    void setNode(std::uint32_t slot, Kind kind, Span text)
    {
        Node &node = m_doc.nodes[slot];
        node.kind = kind;
        node.text = text;
        node.first = kNone;
        node.count = 0;
        node.table = kNone;
    }
    // Called for every value. The list of nodes grows in steps (nodes past the last one used
    // are left over from earlier lines and never reached), so adding one is mostly a few
    // stores, made field by field into the node (a node built aside and copied whole would be
    // read back before its parts were written).
    std::uint32_t addNode(Span name, Span text, Kind kind)
    {
        if (m_used == m_room) [[unlikely]] {
            if (m_used >= std::size_t(kNone))
                return kNone;
            m_room = std::max<std::size_t>(16, m_room * 2);
            m_doc.nodes.resize(m_room);
        }
        Node &node = m_doc.nodes[m_used];
        node.name = name;
        node.text = text;
        node.first = kNone;
        node.next = kNone;
        node.count = 0;
        node.table = kNone;
        node.kind = kind;
        return std::uint32_t(m_used++);
    }
    // A new last child; kNone when there can be no more nodes.
    std::uint32_t appendChild(Children &children, Span name, Span text, Kind kind)
    {
        const std::uint32_t child = addNode(name, text, kind);
        if (child == kNone)
            return kNone;
        if (children.last == kNone)
            children.first = child;
        else
            m_doc.nodes[children.last].next = child;
        children.last = child;
        ++children.count;
        return child;
    }
    // The member named name when the object has one already (its value is replaced in its
    // place); kNone for a new name, which is noted.
    std::uint32_t repeatedMember(Children &members, QByteArrayView name);
    // Puts a new member in the object's index, making the index when the object grows wide.
    void indexMember(Children &members, std::uint32_t child, QByteArrayView name)
    {
        if (members.index != kNone || members.count == kIndexedFrom) [[unlikely]]
            indexWideMember(members, child, name);
    }
    void indexWideMember(Children &members, std::uint32_t child, QByteArrayView name);
    // Writes what was read of the children into their parent's node.
    void finish(const Children &children)
    {
        Node &node = m_doc.nodes[children.parent];
        node.first = children.first;
        node.count = children.count;
        node.table = children.index;
    }
    Span spanOf(const char *from, const char *to) const
    {
        return {std::uint32_t(from - m_begin), std::uint32_t(to - from)};
    }

    const char *const m_begin;
    const char *m_p;
    const char *const m_end;
    Document &m_doc;
    std::size_t m_used = 0; // nodes in use
    std::size_t m_room = 0; // nodes there are room for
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
    if (m_end - m_p >= kBom.size() && std::memcmp(m_p, kBom.data(), size_t(kBom.size())) == 0)
        m_p += kBom.size();
    skipSpace();
    if (m_p == m_end)
        return fail("no JSON object in the line");
    if (*m_p != '{')
        return fail("not a JSON object");
    const std::size_t guess = std::min<std::size_t>(std::size_t(m_end - m_p) / 12 + 4, 4096);
    if (m_doc.nodes.size() < guess)
        m_doc.nodes.resize(guess);
    m_room = m_doc.nodes.size();
    if (!readObject(addNode({}, {}, Kind::Literal), 1))
        return false;
    skipSpace();
    if (m_p != m_end)
        return fail("text after the object");
    return true;
}

std::uint32_t Parser::repeatedMember(Children &members, QByteArrayView name)
{
    const unsigned bit = nameBit(name);
    std::uint64_t &word = members.names[bit / 64];
    const std::uint64_t mask = std::uint64_t(1) << (bit % 64);
    const bool maybe = (word & mask) != 0;
    word |= mask;
    if (members.index != kNone)
        return m_doc.indexes[members.index].find(Document::hashOf(name), [&](std::uint32_t c) {
            return sameBytes(m_doc.nameOf(c), name);
        });
    if (maybe)
        for (std::uint32_t c = members.first; c != kNone; c = m_doc.nodes[c].next)
            if (sameBytes(m_doc.nameOf(c), name))
                return c;
    return kNone;
}

void Parser::indexWideMember(Children &members, std::uint32_t child, QByteArrayView name)
{
    if (members.index != kNone) {
        m_doc.indexes[members.index].insert(child, Document::hashOf(name));
    } else if (members.count == kIndexedFrom) {
        members.index = std::uint32_t(m_doc.indexes.size());
        MemberIndex &index = m_doc.indexes.emplace_back();
        for (std::uint32_t c = members.first; c != kNone; c = m_doc.nodes[c].next)
            index.insert(c, Document::hashOf(m_doc.nameOf(c)));
    }
}

bool Parser::readValue(std::uint32_t slot, std::size_t depth)
{
    if (m_p == m_end)
        return fail("value expected");
    Kind kind = Kind::Literal;
    Span text;
    switch (*m_p) {
    case '{':
        return readObject(slot, depth + 1);
    case '[':
        return readArray(slot, depth + 1);
    case '"':
        kind = Kind::String;
        text = readString();
        break;
    case 't':
        text = readWord("true");
        break;
    case 'f':
        text = readWord("false");
        break;
    case 'n':
        text = readWord("null");
        break;
    default:
        text = readNumber();
        break;
    }
    if (failed(text))
        return false;
    setNode(slot, kind, text);
    return true;
}

bool Parser::readObject(std::uint32_t slot, std::size_t depth)
{
    if (depth > kMaxDepth)
        return fail("JSON nested too deeply");
    ++m_p; // '{'
    setNode(slot, Kind::Object, {});
    Children members{slot};
    skipSpace();
    if (m_p != m_end && *m_p == '}') {
        ++m_p;
        return true;
    }
    for (;;) {
        if (m_p == m_end)
            return fail("the line ends inside the object");
        if (*m_p != '"')
            return fail("member name expected");
        const Span name = readString();
        if (failed(name))
            return false;
        if (!nextIs(':'))
            return fail("':' expected");
        ++m_p;
        const QByteArrayView nameBytes = m_doc.view(name);
        std::uint32_t child = repeatedMember(members, nameBytes);
        // Most values of the pipes' messages are strings: read here, without a call, and their
        // node written once.
        if (nextIs('"')) {
            const Span text = readString();
            if (failed(text))
                return false;
            if (child != kNone) {
                setNode(child, Kind::String, text);
            } else {
                child = appendChild(members, name, text, Kind::String);
                if (child == kNone)
                    return fail("too many values");
                indexMember(members, child, nameBytes);
            }
        } else {
            if (child == kNone) {
                child = appendChild(members, name, {}, Kind::Literal);
                if (child == kNone)
                    return fail("too many values");
                indexMember(members, child, nameBytes);
            }
            if (!readValue(child, depth))
                return false;
        }
        if (nextIs(',')) {
            ++m_p;
            nextIs('"');
            continue;
        }
        if (m_p == m_end)
            return fail("the line ends inside the object");
        if (*m_p != '}')
            return fail("',' or '}' expected");
        ++m_p;
        finish(members);
        return true;
    }
}

bool Parser::readArray(std::uint32_t slot, std::size_t depth)
{
    if (depth > kMaxDepth)
        return fail("JSON nested too deeply");
    ++m_p; // '['
    setNode(slot, Kind::Array, {});
    Children elements{slot};
    skipSpace();
    if (m_p != m_end && *m_p == ']') {
        ++m_p;
    } else {
        for (;;) {
            const std::uint32_t child = appendChild(elements, {}, {}, Kind::Literal);
            if (child == kNone)
                return fail("too many values");
            if (!readValue(child, depth))
                return false;
            skipSpace();
            if (m_p == m_end)
                return fail("the line ends inside the object");
            if (*m_p == ']') {
                ++m_p;
                break;
            }
            if (*m_p != ',')
                return fail("',' or ']' expected");
            ++m_p;
            skipSpace();
        }
    }
    // An array's elements are listed together, so an element is found by its index at once.
    elements.index = std::uint32_t(m_doc.elements.size());
    for (std::uint32_t c = elements.first; c != kNone; c = m_doc.nodes[c].next)
        m_doc.elements.push_back(c);
    finish(elements);
    return true;
}

Span Parser::readWord(const char *word)
{
    const std::size_t n = std::strlen(word);
    if (std::size_t(m_end - m_p) < n || std::memcmp(m_p, word, n) != 0)
        return failSpan("invalid literal");
    m_p += n;
    return spanOf(m_p - n, m_p);
}

Span Parser::readNumber()
{
    const char *start = m_p;
    if (m_p < m_end && *m_p == '-')
        ++m_p;
    if (m_p == m_end || !isDigit(*m_p))
        return failSpan(start == m_p ? "value expected" : "invalid number");
    if (*m_p++ != '0')
        while (m_p < m_end && isDigit(*m_p))
            ++m_p;
    if (m_p < m_end && *m_p == '.') {
        ++m_p;
        if (m_p == m_end || !isDigit(*m_p))
            return failSpan("invalid number");
        while (m_p < m_end && isDigit(*m_p))
            ++m_p;
    }
    if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
        ++m_p;
        if (m_p < m_end && (*m_p == '+' || *m_p == '-'))
            ++m_p;
        if (m_p == m_end || !isDigit(*m_p))
            return failSpan("invalid number");
        while (m_p < m_end && isDigit(*m_p))
            ++m_p;
    }
    return spanOf(start, m_p);
}

// m_p is where the plain start of the string stopped: an escape, a control character or the end.
Span Parser::readEscapedString(const char *start)
{
    if (m_p == m_end)
        return failSpan("the line ends inside a string");
    if (*m_p != '\\')
        return failSpan("control character in a string");
    // With escapes: resolved into the document's bytes behind the line, which never grow
    // beyond twice the line (what an escape stands for never takes more bytes than it).
    std::string &bytes = m_doc.bytes;
    const std::size_t offset = bytes.size();
    bytes.append(start, std::size_t(m_p - start));
    while (m_p < m_end) {
        const unsigned char c = static_cast<unsigned char>(*m_p);
        if (c == '"') {
            ++m_p;
            return {std::uint32_t(offset), std::uint32_t(bytes.size() - offset)};
        }
        if (c == '\\') {
            if (!readEscape())
                return kFailed;
            continue;
        }
        if (c < 0x20)
            return failSpan("control character in a string");
        bytes += char(c);
        ++m_p;
    }
    return failSpan("the line ends inside a string");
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
    std::shared_ptr<Document> doc = takeSpareDocument();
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
