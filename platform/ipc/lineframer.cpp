#include "platform/ipc/lineframer.h"

#include <cstring>

namespace platform {

namespace {

// Memory kept for the next lines after a piece is handed on; more is given back.
constexpr qsizetype kKeptCapacity = 1024 * 1024;

// Bytes at the end of data that start a UTF-8 character whose rest has not come yet.
qsizetype incompleteTail(const char *data, qsizetype size)
{
    // Walk back over at most three continuation bytes to the lead byte.
    for (qsizetype back = 1; back <= 4 && back <= size; ++back) {
        const auto c = static_cast<unsigned char>(data[size - back]);
        if ((c & 0xC0) == 0x80)
            continue;
        const qsizetype length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        // An ASCII byte or a complete character; a broken sequence goes on as it is.
        return length > back && c < 0xF8 ? back : 0;
    }
    return 0;
}

} // namespace

void LineFramer::append(QByteArrayView bytes)
{
    std::memcpy(reserve(bytes.size()), bytes.data(), size_t(bytes.size()));
    commit(bytes.size());
}

char *LineFramer::reserve(qsizetype n)
{
    const qsizetype held = m_buffer.size();
    m_buffer.resize(held + n);
    m_reserved = held;
    return m_buffer.data() + held;
}

void LineFramer::commit(qsizetype n)
{
    if (m_reserved < 0)
        return;
    m_buffer.resize(m_reserved + n);
    m_reserved = -1;
}

bool LineFramer::next(QByteArray &piece)
{
    const qsizetype end = m_buffer.size();
    if (!m_splitLines) {
        const qsizetype complete =
            end - incompleteTail(m_buffer.constData() + m_start, end - m_start);
        if (complete == m_start) {
            compact();
            return false;
        }
        hand(piece, m_start, complete);
        m_start = complete;
        compact();
        return true;
    }
    const char *data = m_buffer.constData();
    const void *lf =
        m_scan < end ? std::memchr(data + m_scan, '\n', size_t(end - m_scan)) : nullptr;
    if (!lf) {
        m_scan = end;
        compact();
        return false;
    }
    const qsizetype at = static_cast<const char *>(lf) - data;
    qsizetype lineEnd = at;
    if (lineEnd > m_start && data[lineEnd - 1] == '\r')
        --lineEnd;
    hand(piece, m_start, lineEnd);
    m_start = m_scan = at + 1;
    return true;
}

void LineFramer::hand(QByteArray &piece, qsizetype from, qsizetype to) const
{
    // Writing over piece keeps its memory, unless somebody else holds it too.
    piece.resize(to - from);
    std::memcpy(piece.data(), m_buffer.constData() + from, size_t(to - from));
}

void LineFramer::compact()
{
    if (m_start == 0)
        return;
    if (m_start == m_buffer.size()) {
        // Everything handed on: a huge line's memory goes back now, not at disconnection.
        if (m_buffer.capacity() > kKeptCapacity)
            m_buffer = QByteArray();
        else
            m_buffer.resize(0);
        m_start = m_scan = 0;
        return;
    }
    // Moving the rest down costs its length once: do it when the part handed on is the larger.
    if (m_start < m_buffer.size() - m_start)
        return;
    m_buffer.remove(0, m_start);
    m_scan -= m_start;
    m_start = 0;
    if (m_buffer.capacity() > kKeptCapacity && m_buffer.capacity() > 4 * m_buffer.size())
        m_buffer.squeeze();
}

void LineFramer::clear()
{
    m_buffer = QByteArray();
    m_start = m_scan = 0;
    m_reserved = -1;
}

} // namespace platform
