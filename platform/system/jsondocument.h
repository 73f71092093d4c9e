#pragma once
// The parsed form of one JSON line, read straight from its UTF-8 bytes in one pass.
//
// The document keeps a copy of the line and a flat list of nodes that point into it, so a value
// costs no text until somebody reads it. Strings whose escapes had to be resolved are appended
// to the copy in UTF-8. Members of an object keep their order; a name that appears twice keeps
// the first member's place and takes the last value. Refused: anything but exactly one object
// (whitespace around it, and one UTF-8 byte-order mark before it, are allowed), nesting deeper
// than kMaxDepth, raw control characters in strings, unpaired surrogate escapes, and lines of
// 2 GiB or more. Bytes that are not UTF-8 inside a string are kept and read back as U+FFFD.
//
// Built by parseJsonDocument and never changed afterwards, so readers on any thread may share it.

#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace platform::json {

enum class Kind : std::uint8_t
{
    Object,
    Array,
    String,
    Literal
};

inline constexpr std::uint32_t kNone = UINT32_MAX;
inline constexpr std::size_t kMaxDepth = 256;

// A run of bytes of Document::bytes.
struct Span
{
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
};

struct Node
{
    Span name;                   // as a member of an object, escapes resolved
    Span text;                   // a string with its escapes resolved; a literal as sent
    std::uint32_t first = kNone; // an object's or array's first child
    std::uint32_t next = kNone;  // the next child of the same parent
    std::uint32_t count = 0;     // an object's or array's children
    // An array: where its elements start in Document::elements. An object with many members:
    // its name index in Document::indexes.
    std::uint32_t table = kNone;
    Kind kind = Kind::Literal;
};

// A quick stand-in for a member name: its length and its first, middle and last bytes. Names
// with different tags differ; most different names have different tags.
inline std::uint64_t nameTag(QByteArrayView name)
{
    if (name.isEmpty())
        return 0;
    const auto at = [&name](qsizetype i) {
        return std::uint64_t(static_cast<unsigned char>(name[i]));
    };
    return std::uint64_t(name.size()) << 24 | at(0) << 16 | at(name.size() / 2) << 8 |
           at(name.size() - 1);
}

// Names are compared often and are mostly short: compared here, eight bytes at a time, rather
// than by a call.
inline bool sameBytes(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    const char *p = a.data();
    const char *q = b.data();
    qsizetype n = a.size();
    const auto same = [](const char *x, const char *y, auto word) {
        std::memcpy(&word, x, sizeof word);
        decltype(word) other;
        std::memcpy(&other, y, sizeof other);
        return word == other;
    };
    for (; n >= 8; n -= 8, p += 8, q += 8)
        if (!same(p, q, std::uint64_t()))
            return false;
    // The rest: two words that may overlap.
    if (n >= 4)
        return same(p, q, std::uint32_t()) && same(p + n - 4, q + n - 4, std::uint32_t());
    if (n >= 2)
        return same(p, q, std::uint16_t()) && same(p + n - 2, q + n - 2, std::uint16_t());
    return n == 0 || *p == *q;
}

// The members of one object by name: open addressing over member nodes, with their hashes.
class MemberIndex
{
public:
    void insert(std::uint32_t node, std::uint32_t hash);
    template <typename SameName> std::uint32_t find(std::uint32_t hash, SameName sameName) const
    {
        if (m_slots.empty())
            return kNone;
        for (std::size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
            const Slot &slot = m_slots[i];
            if (slot.node == kNone)
                return kNone;
            if (slot.hash == hash && sameName(slot.node))
                return slot.node;
        }
    }

private:
    struct Slot
    {
        std::uint32_t hash = 0;
        std::uint32_t node = kNone;
    };
    void grow();

    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
    std::size_t m_used = 0;
};

struct Document
{
    std::string bytes;       // the line, then the strings whose escapes were resolved
    std::vector<Node> nodes; // nodes[0] is the root object; those past the last are unused
    std::vector<std::uint32_t> elements;
    std::vector<MemberIndex> indexes;

    QByteArrayView view(Span span) const
    {
        return QByteArrayView(bytes.data() + span.offset, qsizetype(span.size));
    }
    QByteArrayView nameOf(std::uint32_t node) const { return view(nodes[node].name); }
    // The member of an object node with this name; kNone when there is none.
    std::uint32_t findMember(std::uint32_t object, QByteArrayView name) const;
    // A quick hash of a name or a value (the master is no adversary).
    static std::uint32_t hashOf(QByteArrayView bytes);
};

// One object per thread, reached only while it lives: at a thread's end (the main thread's too)
// it goes before the objects of static duration, whose destructors may still read a line.
template <typename T> class PerThread
{
public:
    // This thread's object; null once it has gone.
    static T *get()
    {
        if (t_gone)
            return nullptr;
        thread_local Holder holder;
        return &holder.object;
    }

private:
    struct Holder
    {
        T object;
        ~Holder() { t_gone = true; }
    };
    static inline thread_local bool t_gone = false;
};

// The document of one line; empty with the reason in error when the line is not one object.
// The reason quotes at most a few dozen bytes of the line, however long it is.
std::shared_ptr<const Document> parseJsonDocument(QByteArrayView line, QString *error);

} // namespace platform::json
