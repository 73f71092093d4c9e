#include "platform/ipc/jsonobjectframer.h"

#include <utility>

namespace platform {

namespace {

// A garbage run is logged, not kept: its start is enough to recognise it.
constexpr qsizetype kGarbageExcerpt = 40;

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

void AddGarbage(QStringView run, QStringList &garbage)
{
    run = run.trimmed();
    if (run.isEmpty())
        return;
    garbage += run.size() > kGarbageExcerpt
                   ? run.first(kGarbageExcerpt).toString() + QStringLiteral("...")
                   : run.toString();
}

} // namespace

JsonObjectFramer::Result JsonObjectFramer::feed(QStringView text)
{
    Result result;
    if (!m_overflow)
        scan(text, result);
    result.overflow = m_overflow;
    return result;
}

void JsonObjectFramer::scan(QStringView text, Result &result)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (m_depth == 0) {
            // Between objects: blanks are skipped, anything else up to the next "{" is garbage.
            const qsizetype start = i;
            while (i < n && text[i] != u'{')
                ++i;
            for (qsizetype k = start; k < i; ++k) {
                if (!IsBlank(text[k])) {
                    AddGarbage(text.sliced(start, i - start), result.garbage);
                    break;
                }
            }
            if (i == n)
                return;
            m_object.clear();
            m_inString = false;
            m_escape = false;
        }
        const qsizetype start = i;
        for (; i < n; ++i) {
            const QChar c = text[i];
            if (m_inString) {
                if (m_escape)
                    m_escape = false;
                else if (c == u'\\')
                    m_escape = true;
                else if (c == u'"')
                    m_inString = false;
            } else if (c == u'"') {
                m_inString = true;
            } else if (c == u'{' || c == u'[') {
                ++m_depth;
            } else if ((c == u'}' || c == u']') && --m_depth == 0) {
                ++i;
                break;
            }
        }
        if (m_object.size() + (i - start) > m_cap) {
            clear();
            m_overflow = true;
            return;
        }
        m_object += text.sliced(start, i - start);
        if (m_depth == 0)
            result.objects += std::exchange(m_object, QString());
    }
}

void JsonObjectFramer::clear()
{
    m_object.clear();
    m_depth = 0;
    m_inString = false;
    m_escape = false;
    m_overflow = false;
}

} // namespace platform
