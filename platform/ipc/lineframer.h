#pragma once
// Cuts the bytes of a stream into pieces: whole lines (LF, one CR before it dropped), or, without
// a line end, whatever has arrived up to the last whole UTF-8 character (a character split
// across arrivals waits for its rest). Pieces are bytes as received; decoding is the reader's.
//
// The search for a line end starts where the last one stopped, so a long line arriving in many
// small reads costs time in proportion to its length; a line may be any length, and the memory
// a huge one took is given back once it is handed on. A reader may fill the buffer straight
// (reserve, then commit what it got). One per connection, used on its owner's thread.

#include <QByteArray>
#include <QByteArrayView>

namespace platform {

class LineFramer
{
public:
    explicit LineFramer(bool splitLines)
        : m_splitLines(splitLines)
    {}

    void append(QByteArrayView bytes);
    // Room for n more bytes behind those held; commit(k) then keeps the first k of them.
    char *reserve(qsizetype n);
    void commit(qsizetype n);

    // Puts the next complete piece, without its line end, into piece (whose memory is used again
    // unless it is shared); false when none is complete.
    bool next(QByteArray &piece);

    // Bytes held back as the start of a piece not yet complete.
    qsizetype buffered() const { return m_buffer.size() - m_start; }
    // Memory held for them.
    qsizetype capacity() const { return m_buffer.capacity(); }
    void clear();
    bool splitsLines() const { return m_splitLines; }

private:
    void hand(QByteArray &piece, qsizetype from, qsizetype to) const;
    void compact();

    bool m_splitLines;
    QByteArray m_buffer;
    qsizetype m_start = 0; // the first byte not handed on
    qsizetype m_scan = 0;  // no LF before this
    qsizetype m_reserved = -1;
};

} // namespace platform
