/*
 * Splits text fed in pieces into complete top-level JSON objects by tracking bracket depth and
 * string and escape state across calls. Non-blank text between objects is reported as a garbage
 * excerpt. An object that would grow past m_cap sets an overflow flag that stays set until clear,
 * and while it is set feed returns no objects. When a piece starts with "{" while an object is
 * still open, and that piece alone scans into complete objects with no garbage, the open object is
 * dropped and reported.
 */
#include "platform/ipc/jsonobjectframer.h"

#include <utility>

namespace platform {

namespace {

// A garbage run or a dropped object is logged, not kept: its start is enough to recognise it.
constexpr qsizetype kExcerpt = 40;

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

QString Excerpt(QStringView run)
{
    return run.size() > kExcerpt ? run.first(kExcerpt).toString() + QStringLiteral("...")
                                 : run.toString();
}

void AddGarbage(QStringView run, QStringList &garbage)
{
    run = run.trimmed();
    if (!run.isEmpty())
        garbage += Excerpt(run);
}

// Whether the first character that is not blank is "{".
bool StartsAnObject(QStringView text)
{
    for (const QChar c : text) {
        if (!IsBlank(c))
            return c == u'{';
    }
    return false;
}

} // namespace

JsonObjectFramer::Result JsonObjectFramer::feed(QStringView text)
{
    Result result;
    if (!m_overflow) {
        State fresh;
        // With {"a":1 pending, feeding {"b":2} yields {"b":2} and drops the pending text, while
        // feeding ,"c":3} continues the pending object.
        if (m_state.depth > 0 && StartsAnObject(text) && readsAlone(text, result, fresh)) {
            result.dropped = Excerpt(m_state.object);
            m_state = std::move(fresh);
        } else {
            // After an overflow the partial object is discarded; the flag stays set, so later
            // feeds report only the overflow.
            scan(text, result, m_state, m_overflow);
            if (m_overflow)
                m_state = State();
        }
    }
    result.overflow = m_overflow;
    return result;
}

bool JsonObjectFramer::readsAlone(QStringView text, Result &result, State &state) const
{
    Result alone;
    bool overflow = false;
    // The trial scans a fresh State, so m_state is untouched when the trial fails and the normal
    // scan takes over.
    scan(text, alone, state, overflow);
    if (overflow || alone.objects.isEmpty() || !alone.garbage.isEmpty())
        return false;
    result.objects = std::move(alone.objects);
    return true;
}

void JsonObjectFramer::scan(QStringView text, Result &result, State &state, bool &overflow) const
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (state.depth == 0) {
            // Between objects: blanks are skipped, anything else up to the next "{" is garbage.
            const qsizetype start = i;
            while (i < n && text[i] != u'{')
                ++i;
            // This loop only finds whether the run holds any non-blank character; the whole run is
            // then trimmed in AddGarbage.
            for (qsizetype k = start; k < i; ++k) {
                if (!IsBlank(text[k])) {
                    AddGarbage(text.sliced(start, i - start), result.garbage);
                    break;
                }
            }
            if (i == n)
                return;
            state.object.clear();
            state.inString = false;
            state.escape = false;
        }
        const qsizetype start = i;
        for (; i < n; ++i) {
            const QChar c = text[i];
            if (state.inString) {
                if (state.escape)
                    state.escape = false;
                else if (c == u'\\')
                    state.escape = true;
                else if (c == u'"')
                    state.inString = false;
            } else if (c == u'"') {
                state.inString = true;
            } else if (c == u'{' || c == u'[') {
                ++state.depth;
            } else if ((c == u'}' || c == u']') && --state.depth == 0) {
                ++i;
                break;
            }
        }
        // The cap is checked before appending, against the object's total length including this
        // slice.
        if (state.object.size() + (i - start) > m_cap) {
            overflow = true;
            return;
        }
        state.object += text.sliced(start, i - start);
        if (state.depth == 0)
            result.objects += std::exchange(state.object, QString());
    }
}

void JsonObjectFramer::clear()
{
    m_state = State();
    m_overflow = false;
}

} // namespace platform
