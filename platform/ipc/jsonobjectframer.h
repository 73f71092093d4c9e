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
//
// A peer writes each message in one go, so an object that is still open when an arrival starts
// with a "{" of its own, which read alone is nothing but whole objects (the last one may be
// unfinished), was malformed (an unterminated string, a missing brace): it is dropped and handed
// back, and the arrival is read afresh. A message cut by the way is not mistaken for that: its
// rest never reads alone as whole objects, unless it came in three or more arrivals of which a
// middle one is exactly whole objects. What follows a malformed object in its own arrival goes
// with it. One per connection, used on its owner's thread.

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
        QString dropped;     // the start of an open object given up as malformed; empty: none
        bool overflow = false;
    };

    // Feeds the next arrival; returns what it completed.
    Result feed(QStringView text);
    // Characters held as the start of an object not yet ended.
    qsizetype buffered() const { return m_state.object.size(); }
    bool overflowed() const { return m_overflow; }
    void clear();

private:
    struct State
    {
        QString object; // the object being read, from its "{"
        int depth = 0;  // open braces and brackets of object
        bool inString = false;
        bool escape = false;
    };
    // Whether text, read without what came before, is whole objects only; they and the state
    // after them in that case.
    bool readsAlone(QStringView text, Result &result, State &state) const;
    void scan(QStringView text, Result &result, State &state, bool &overflow) const;

    const qsizetype m_cap;
    State m_state;
    bool m_overflow = false;
};

} // namespace platform
