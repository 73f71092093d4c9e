#include "platform/system/json.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace platform {

QString jsonEscape(const QString &text)
{
    // The characters with a short escape; other control characters get \u00XX.
    static constexpr struct
    {
        char16_t c;
        char16_t escaped;
    } kShort[] = {{u'"', u'"'},  {u'\\', u'\\'}, {u'\b', u'b'}, {u'\f', u'f'},
                  {u'\n', u'n'}, {u'\r', u'r'},  {u'\t', u't'}};
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        const auto *hit = std::find_if(std::begin(kShort), std::end(kShort),
                                       [c](const auto &e) { return e.c == c.unicode(); });
        if (hit != std::end(kShort)) {
            out += u'\\';
            out += QChar(hit->escaped);
        } else if (c.unicode() < 0x20) {
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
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

struct JsonReader::Node
{
    enum class Kind
    {
        Object,
        Array,
        String,
        Literal
    };
    Kind kind = Kind::Literal;
    QString name; // as a member of an object
    QString text; // String and Literal
    std::vector<Node> children;

    const Node *member(QStringView key) const
    {
        for (const Node &child : children)
            if (child.name == key)
                return &child;
        return nullptr;
    }

    QString json() const
    {
        switch (kind) {
        case Kind::String:
            return quoted(text);
        case Kind::Literal:
            return text;
        case Kind::Object: {
            QString out = QStringLiteral("{");
            for (size_t i = 0; i < children.size(); ++i)
                out += (i ? QStringLiteral(",") : QString()) + quoted(children[i].name) + u':' +
                       children[i].json();
            return out + u'}';
        }
        case Kind::Array: {
            QString out = QStringLiteral("[");
            for (size_t i = 0; i < children.size(); ++i)
                out += (i ? QStringLiteral(",") : QString()) + children[i].json();
            return out + u']';
        }
        }
        return {};
    }

    QString plainText() const
    {
        return kind == Kind::String || kind == Kind::Literal ? text : json();
    }
};

namespace {

using Node = JsonReader::Node;
using Json = nlohmann::json;

// Deeper documents are refused: the tree is built and freed recursively.
constexpr size_t kMaxDepth = 256;

// Builds our tree from the parser's events, so numbers keep the text they were sent with.
class TreeBuilder
{
public:
    explicit TreeBuilder(Node &root)
        : m_root(root)
    {}

    QString error;

    bool null() { return place(literal(QStringLiteral("null"))) != nullptr; }
    bool boolean(bool v)
    {
        return place(literal(v ? QStringLiteral("true") : QStringLiteral("false"))) != nullptr;
    }
    bool number_integer(Json::number_integer_t v)
    {
        return place(literal(QString::number(v))) != nullptr;
    }
    bool number_unsigned(Json::number_unsigned_t v)
    {
        return place(literal(QString::number(v))) != nullptr;
    }
    bool number_float(Json::number_float_t, const Json::string_t &s)
    {
        return place(literal(QString::fromStdString(s))) != nullptr;
    }
    bool string(Json::string_t &s)
    {
        Node n;
        n.kind = Node::Kind::String;
        n.text = QString::fromUtf8(s.data(), qsizetype(s.size()));
        return place(std::move(n)) != nullptr;
    }
    bool binary(Json::binary_t &) { return false; }
    bool start_object(std::size_t) { return open(Node::Kind::Object); }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Node::Kind::Array); }
    bool end_array() { return close(); }
    bool key(Json::string_t &k)
    {
        m_key = QString::fromUtf8(k.data(), qsizetype(k.size()));
        return true;
    }
    bool parse_error(std::size_t, const std::string &, const Json::exception &ex)
    {
        if (error.isEmpty())
            error = QString::fromUtf8(ex.what());
        return false;
    }

private:
    static Node literal(const QString &text)
    {
        Node n;
        n.text = text;
        return n;
    }

    Node *place(Node &&n)
    {
        if (m_stack.empty()) {
            if (m_rootDone || n.kind != Node::Kind::Object) {
                error = QStringLiteral("not a JSON object");
                return nullptr;
            }
            m_root = std::move(n);
            m_rootDone = true;
            return &m_root;
        }
        Level &top = m_stack.back();
        std::vector<Node> &children = top.node->children;
        if (top.node->kind == Node::Kind::Object) {
            n.name = m_key;
            const auto [it, added] = top.names.try_emplace(m_key, children.size());
            if (!added) { // a repeated name: the last value wins, in the first place
                children[it->second] = std::move(n);
                return &children[it->second];
            }
        }
        children.push_back(std::move(n));
        return &children.back();
    }

    bool open(Node::Kind kind)
    {
        if (m_stack.size() >= kMaxDepth) {
            error = QStringLiteral("JSON nested too deeply");
            return false;
        }
        Node n;
        n.kind = kind;
        Node *placed = place(std::move(n));
        if (!placed)
            return false;
        m_stack.push_back({placed, {}});
        return true;
    }
    bool close()
    {
        m_stack.pop_back();
        return true;
    }

    // An open container; the children vector of the innermost one alone grows, so the nodes
    // of the outer ones stay where they are.
    struct Level
    {
        Node *node;
        std::unordered_map<QString, size_t> names; // objects: member name -> child index
    };

    Node &m_root;
    std::vector<Level> m_stack;
    QString m_key;
    bool m_rootDone = false;
};

} // namespace

bool JsonReader::parse(const QString &line, QString *error)
{
    m_root.reset();
    auto root = std::make_shared<Node>();
    TreeBuilder builder(*root);
    const QByteArray utf8 = line.toUtf8();
    bool ok = false;
    try {
        ok = Json::sax_parse(utf8.cbegin(), utf8.cend(), &builder);
    } catch (const std::exception &ex) {
        builder.error = QString::fromUtf8(ex.what());
    }
    if (!ok) {
        if (error)
            *error = builder.error.isEmpty() ? QStringLiteral("not a JSON object") : builder.error;
        return false;
    }
    m_root = std::move(root);
    return true;
}

const JsonReader::Node *JsonReader::find(const QString &path) const
{
    if (!m_root || !path.startsWith(u'$'))
        return nullptr;
    const Node *node = m_root.get();
    qsizetype i = 1;
    const qsizetype n = path.size();
    while (node && i < n) {
        if (path[i] == u'.') {
            qsizetype end = i + 1;
            while (end < n && path[end] != u'.' && path[end] != u'[')
                ++end;
            if (end == i + 1 || node->kind != Node::Kind::Object)
                return nullptr;
            node = node->member(QStringView(path).mid(i + 1, end - i - 1));
            i = end;
        } else if (path[i] == u'[') {
            const qsizetype close = path.indexOf(u']', i + 1);
            if (close < 0 || node->kind != Node::Kind::Array)
                return nullptr;
            const QStringView digits = QStringView(path).mid(i + 1, close - i - 1);
            bool ok = !digits.isEmpty();
            for (const QChar c : digits)
                ok = ok && c >= u'0' && c <= u'9';
            const qulonglong index = ok ? digits.toULongLong(&ok) : 0;
            if (!ok || index >= node->children.size())
                return nullptr;
            node = &node->children[size_t(index)];
            i = close + 1;
        } else {
            return nullptr;
        }
    }
    return node;
}

bool JsonReader::hasPath(const QString &path) const
{
    return find(path) != nullptr;
}

QString JsonReader::value(const QString &path) const
{
    const Node *node = find(path);
    return node ? node->plainText() : QString();
}

int JsonReader::childCount(const QString &path) const
{
    const Node *node = find(path);
    if (!node)
        return -1;
    return int(node->children.size());
}

QStringList JsonReader::strings(const QString &path) const
{
    QStringList out;
    if (const Node *node = find(path))
        for (const Node &child : node->children)
            out += child.plainText();
    return out;
}

} // namespace platform
