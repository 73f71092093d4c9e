#pragma once
// Turns the bytes of a stream into texts: whole lines (LF, one CR before it dropped) decoded as
// UTF-8 each, or, without a line end, every arrival decoded as it came with a character split
// across arrivals kept for the next one. One per connection, used on its owner's thread.

#include <QByteArray>
#include <QStringDecoder>
#include <QStringList>

namespace platform {

class LineFramer
{
public:
    explicit LineFramer(bool splitLines)
        : m_splitLines(splitLines)
    {}

    // Feeds received bytes; returns the texts complete with them, in order.
    QStringList feed(const QByteArray &bytes);
    // Bytes held back as the start of a line not yet ended (or, without line splitting, of a
    // character).
    qsizetype buffered() const { return m_buffer.size(); }
    void clear();
    bool splitsLines() const { return m_splitLines; }

private:
    bool m_splitLines;
    QByteArray m_buffer;
    QStringDecoder m_decoder{QStringDecoder::Utf8};
};

} // namespace platform
