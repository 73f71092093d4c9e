#include "platform/ipc/lineframer.h"

#include <QString>

namespace platform {

namespace {

// Where a UTF-8 sequence still open at end starts (a lead byte whose continuation bytes have
// not all come), or end when none is.
qsizetype openSequenceAt(const QByteArray &bytes, qsizetype end)
{
    for (qsizetype i = end - 1; i >= 0 && i >= end - 4; --i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80)
            return end;
        if (byte >= 0xC0) {
            const qsizetype length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
            return end - i >= length ? end : i;
        }
    }
    return end;
}

} // namespace

QStringList LineFramer::feed(const QByteArray &bytes)
{
    QStringList texts;
    const qsizetype held = m_buffer.size();
    m_buffer += bytes;
    if (!m_splitLines) {
        // The decoder gets no sequence open at the end of what it is given: it would drop the
        // byte that follows one broken off across two calls. Ending before an open sequence may
        // leave another one open (a lead byte broken by the next lead byte), so the cut moves
        // back until none is; once it reaches the bytes held last time, it goes back over all
        // of them, as it did then.
        qsizetype closed = m_buffer.size();
        for (qsizetype open = openSequenceAt(m_buffer, closed); open < closed;
             open = openSequenceAt(m_buffer, closed))
            closed = open <= held ? 0 : open;
        const QString text = m_decoder.decode(QByteArrayView(m_buffer).first(closed));
        m_buffer.remove(0, closed);
        if (!text.isEmpty())
            texts += text;
        return texts;
    }
    qsizetype start = 0;
    for (qsizetype lf = m_buffer.indexOf('\n'); lf >= 0; lf = m_buffer.indexOf('\n', start)) {
        qsizetype end = lf;
        if (end > start && m_buffer[end - 1] == '\r')
            --end;
        texts += QString::fromUtf8(m_buffer.constData() + start, end - start);
        start = lf + 1;
    }
    m_buffer.remove(0, start);
    return texts;
}

void LineFramer::clear()
{
    m_buffer.clear();
    m_decoder.resetState();
}

} // namespace platform
