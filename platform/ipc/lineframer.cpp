#include "platform/ipc/lineframer.h"

#include <QString>

namespace platform {

QStringList LineFramer::feed(const QByteArray &bytes)
{
    QStringList texts;
    if (!m_splitLines) {
        const QString text = m_decoder.decode(bytes);
        if (!text.isEmpty())
            texts += text;
        return texts;
    }
    m_buffer += bytes;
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
