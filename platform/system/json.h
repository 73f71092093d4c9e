#pragma once
// One-line JSON messages of the pipes.
//
// JsonWriter builds one document as a stream: members come out in the order written, a name may
// appear twice, every value is a string. '"', '\' and control characters are escaped; '/' and
// non-ASCII text are written as they are. A misuse (a member outside an object, an unbalanced
// end, text() on an open document) throws std::logic_error, which the senders catch and log.
//
// JsonReader parses one line that must hold exactly one JSON object (whitespace around it and a
// byte-order mark before it are allowed, anything else is a parse error, as is nesting deeper
// than 256), straight from its UTF-8 bytes, and answers path
// queries: "$" is the root, "$.a.b" a member of a member, "$.arr[2].m" a member of an array
// element. JsonValue reads the same document without paths: a handler takes the members it
// needs from one object in one walk (members()), or walks them all in order. Strings and names
// come back exactly as sent with their escapes resolved (a U+FEFF included); a number, true,
// false or null comes back as its literal text as sent ("1.50" stays "1.50"). An object or
// array read as text gives its compact JSON. When a name appears twice in one object the last
// value wins, at the place of the first (as in JavaScript). A member is found by its name at
// once however wide the object, and an array element by its index.
//
// Both are plain values used on one thread at a time; a reader is cheap to copy (it shares the
// parsed document, which is never changed after parsing). A JsonValue points into the document
// of the reader it came from and is valid while that reader, or a copy of it, holds it.

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QUtf8StringView>

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

namespace platform {

namespace json {
struct Document;
}

// Escapes text for a JSON string body (without the surrounding quotes).
QString jsonEscape(const QString &text);

class JsonWriter
{
public:
    // The root object, or an object element inside an array.
    void beginObject();
    // An object member of the current object.
    void beginObject(const QString &name);
    void endObject();
    // An array member of the current object.
    void beginArray(const QString &name);
    void endArray();
    // A string member of the current object.
    void add(const QString &name, const QString &value);
    // A string element of the current array.
    void addValue(const QString &value);

    // The document written so far; empty when nothing was written. Throws while a container is
    // still open.
    QString text() const;
    bool isEmpty() const { return m_text.isEmpty(); }

private:
    struct Level
    {
        bool array = false;
        int count = 0;
    };
    void startValue(const QString *name, bool wantArray);

    QString m_text;
    std::vector<Level> m_open;
};

class JsonIterator;

// One value of a parsed document, or nothing (a member or path that does not exist).
class JsonValue
{
public:
    JsonValue() = default;

    bool exists() const { return m_doc != nullptr; }
    explicit operator bool() const { return exists(); }
    bool isObject() const;
    bool isArray() const;

    // A string's text, a literal as sent, an object or array as compact JSON; empty when absent.
    QString text() const;
    // The UTF-8 bytes of a string (escapes resolved) or a literal; empty for anything else.
    QByteArrayView utf8() const;
    // Its name as a member of an object; empty otherwise.
    QString name() const;
    QByteArrayView nameUtf8() const;
    // Members of an object or elements of an array; 0 for a string or literal, -1 when absent.
    int childCount() const;
    // The text of each element of an array (or each member value of an object), in order.
    QStringList strings() const;

    // The member of an object with exactly this name; absent for anything but an object.
    JsonValue member(QUtf8StringView name) const;
    // Several members of an object in one walk over it, in the order of names.
    template <std::size_t N>
    std::array<JsonValue, N> members(const QUtf8StringView (&names)[N]) const
    {
        std::array<JsonValue, N> found;
        findMembers(names, N, found.data());
        return found;
    }
    // The element of an array at index; absent for anything but an array.
    JsonValue at(qsizetype index) const;

    // The members of an object or the elements of an array, in order.
    JsonIterator begin() const;
    JsonIterator end() const;

private:
    friend class JsonReader;
    friend class JsonIterator;
    JsonValue(const json::Document *doc, std::uint32_t node)
        : m_doc(doc)
        , m_node(node)
    {}
    void findMembers(const QUtf8StringView *names, std::size_t count, JsonValue *found) const;

    const json::Document *m_doc = nullptr;
    std::uint32_t m_node = 0;
};

class JsonIterator
{
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = JsonValue;
    using difference_type = std::ptrdiff_t;
    using pointer = const JsonValue *;
    using reference = const JsonValue &;

    JsonIterator() = default;
    reference operator*() const { return m_value; }
    pointer operator->() const { return &m_value; }
    JsonIterator &operator++();
    JsonIterator operator++(int)
    {
        JsonIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const JsonIterator &other) const
    {
        return m_value.m_doc == other.m_value.m_doc && m_value.m_node == other.m_value.m_node;
    }

private:
    friend class JsonValue;
    explicit JsonIterator(JsonValue value)
        : m_value(value)
    {}
    JsonValue m_value;
};

inline JsonIterator JsonValue::end() const
{
    return JsonIterator();
}

class JsonReader
{
public:
    // Parses one line of UTF-8 bytes; on failure the reader is empty and error (when given)
    // says why, quoting no more than a few dozen bytes of the line.
    bool parseUtf8(QByteArrayView line, QString *error = nullptr);
    bool parse(const QString &line, QString *error = nullptr);
    bool isValid() const { return m_doc != nullptr; }

    // The root object; absent when nothing was parsed.
    JsonValue root() const;
    // The value at path; absent when the path does not exist.
    JsonValue find(const QString &path) const;

    bool hasPath(const QString &path) const { return find(path).exists(); }
    // The text at path; empty when the path does not exist.
    QString value(const QString &path) const { return find(path).text(); }
    int childCount(const QString &path) const { return find(path).childCount(); }
    QStringList strings(const QString &path) const { return find(path).strings(); }

private:
    std::shared_ptr<const json::Document> m_doc;
};

} // namespace platform
