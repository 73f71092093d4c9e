#pragma once
// Cuts the text of a stream into whole JSON objects, for a peer that writes objects one after
// the other with nothing but optional whitespace (CR LF included) between them: two objects in
// one arrival come out as two, one object in two arrivals as one. The scanner knows strings and
// their escapes, so braces inside a string do not count; whether an object is valid JSON is the
// reader's question, not the framer's.
//
// Text outside an object that is not whitespace is garbage: it is handed back for the caller to
// log and skipped up to the next "{". An object that grows past the cap without ending is an
// overflow: the caller drops the connection, and the framer takes no more text until clear().
// One per connection, used on its owner's thread.

#include <QString>
#include <QStringList>
#include <QStringView>

namespace platform {

class JsonObjectFramer
{
public:
    static constexpr qsizetype kDefaultCap = 1024 * 1024;

    explicit JsonObjectFramer(qsizetype cap = kDefaultCap)
        : m_cap(cap)
    {}

    struct Result
    {
        QStringList objects; // complete objects, in order
        QStringList garbage; // runs of text found outside any object, in order
        bool overflow = false;
    };

    // Feeds the next arrival; returns what it completed.
    Result feed(QStringView text);
    // Characters held as the start of an object not yet ended.
    qsizetype buffered() const { return m_object.size(); }
    bool overflowed() const { return m_overflow; }
    void clear();

private:
    void scan(QStringView text, Result &result);

    const qsizetype m_cap;
    QString m_object; // the object being read, from its "{"
    int m_depth = 0;  // open braces and brackets of m_object
    bool m_inString = false;
    bool m_escape = false;
    bool m_overflow = false;
};

} // namespace platform
