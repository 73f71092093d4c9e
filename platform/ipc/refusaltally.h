#pragma once
// Keeps the lines about refused connections few whatever a peer does: per peer user, the first
// refusal is reported on its own, and the refusals that follow within the report interval are
// counted and reported together once it has passed, so a user that floods the pipe costs one
// line per interval. A user that was quiet for a whole interval starts afresh.
//
// Plain bookkeeping on a monotonic clock the caller passes in (milliseconds); no thread of its
// own, owned by one thread. Users are keyed by uid; refusals whose peer could not be identified
// share the key nullopt.

#include <QtGlobal>

#include <map>
#include <optional>
#include <vector>

namespace platform {

class RefusalTally
{
public:
    using User = std::optional<uint>;
    static constexpr qint64 kDefaultIntervalMs = 10'000;

    struct Count
    {
        User user;
        qint64 refused = 0;
        qint64 sinceMs = 0; // the first refusal counted
    };

    explicit RefusalTally(qint64 intervalMs = kDefaultIntervalMs)
        : m_intervalMs(intervalMs)
    {}

    // Records one refusal of user; true when it is to be reported on its own, false when it was
    // counted for takeDue.
    bool record(const User &user, qint64 nowMs);
    // The counts whose interval has passed, each user's once; users quiet for a whole interval
    // are forgotten.
    std::vector<Count> takeDue(qint64 nowMs);
    // When takeDue next has a count; nothing while none is held.
    std::optional<qint64> nextDueMs() const;

private:
    struct UserState
    {
        qint64 reportedMs = 0; // the last line about this user
        qint64 counted = 0;
        qint64 sinceMs = 0;
    };

    qint64 m_intervalMs;
    std::map<User, UserState> m_users;
};

} // namespace platform
