#pragma once
// One-line JSON messages of the pipes.
//
// JsonWriter builds one document as a stream: members come out in the order written, a name may
// appear twice, every value is a string. '"', '\' and control characters are escaped; '/' and
// non-ASCII text are written as they are. A misuse (a member outside an object, an unbalanced
// end, text() on an open document) throws std::logic_error, which the senders catch and log.
//
// JsonReader parses one line that must hold exactly one JSON object (whitespace around it is
// allowed, anything else is a parse error) and answers path queries: "$" is the root,
// "$.a.b" a member of a member, "$.arr[2].m" a member of an array element. Strings come back with
// their escapes resolved; a number, true, false or null comes back as its literal text as sent
// ("1.50" stays "1.50"; only "-0" reads as "0"). An object or array read by value() gives its
// compact JSON text. When a name appears twice in one object the last value wins, at the place
// of the first (as in JavaScript).
//
// Both are plain values used on one thread at a time; a reader is cheap to copy (it shares the
// parsed tree, which is never changed after parse()).

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace platform {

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

class JsonReader
{
public:
    // Parses one line; on failure the reader is empty and error (when given) says why.
    bool parse(const QString &line, QString *error = nullptr);
    bool isValid() const { return m_root != nullptr; }

    bool hasPath(const QString &path) const;
    // The text at path; empty when the path does not exist.
    QString value(const QString &path) const;
    // Members of an object or elements of an array; 0 for a string or literal, -1 when the path
    // does not exist.
    int childCount(const QString &path) const;
    // The text of each element of an array (or each member value of an object), in order.
    QStringList strings(const QString &path) const;

    struct Node;

private:
    const Node *find(const QString &path) const;

    std::shared_ptr<const Node> m_root;
};

} // namespace platform
