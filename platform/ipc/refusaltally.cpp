#include "platform/ipc/refusaltally.h"

namespace platform {

bool RefusalTally::record(const User &user, qint64 nowMs)
{
    const auto [it, added] = m_users.try_emplace(user);
    UserState &state = it->second;
    if (added || (state.counted == 0 && nowMs - state.reportedMs >= m_intervalMs)) {
        state.reportedMs = nowMs;
        return true;
    }
    if (state.counted++ == 0)
        state.sinceMs = nowMs;
    return false;
}

std::vector<RefusalTally::Count> RefusalTally::takeDue(qint64 nowMs)
{
    std::vector<Count> due;
    for (auto it = m_users.begin(); it != m_users.end();) {
        UserState &state = it->second;
        if (nowMs - state.reportedMs < m_intervalMs) {
            ++it;
        } else if (state.counted > 0) {
            due.push_back({it->first, state.counted, state.sinceMs});
            state.reportedMs = nowMs;
            state.counted = 0;
            ++it;
        } else {
            it = m_users.erase(it);
        }
    }
    return due;
}

std::optional<qint64> RefusalTally::nextDueMs() const
{
    std::optional<qint64> next;
    for (const auto &[user, state] : m_users) {
        if (state.counted > 0 && (!next || state.reportedMs + m_intervalMs < *next))
            next = state.reportedMs + m_intervalMs;
    }
    return next;
}

} // namespace platform
