#pragma once
// A local clock that tests set by hand, for code that takes its time from a function (such as
// TLogClock). now() may be called from any thread; set it from the test's thread.

#include <QDateTime>

#include <functional>
#include <mutex>

class FakeClock
{
public:
    explicit FakeClock(const QDateTime &now)
        : m_now(now)
    {}
    FakeClock(const FakeClock &) = delete;
    FakeClock &operator=(const FakeClock &) = delete;

    QDateTime now() const
    {
        std::lock_guard lock(m_lock);
        return m_now;
    }
    void set(const QDateTime &now)
    {
        std::lock_guard lock(m_lock);
        m_now = now;
    }
    // The clock as a function; the FakeClock must outlive it.
    std::function<QDateTime()> function() const
    {
        return [this] { return now(); };
    }

private:
    mutable std::mutex m_lock;
    QDateTime m_now;
};
