#include "frame/framewake.h"

namespace frame {

void FrameWake::notify()
{
    {
        std::lock_guard guard(m_mutex);
        ++m_generation;
    }
    m_changed.notify_all();
}

std::uint64_t FrameWake::generation() const
{
    std::lock_guard guard(m_mutex);
    return m_generation;
}

bool FrameWake::waitUntil(const std::stop_token &stop, const std::function<bool()> &ready,
                          std::optional<Clock::time_point> deadline)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        // A change made after this reading bumps the generation, so checking ready() outside
        // the lock loses no wake-up, and ready() may take locks of its own.
        const std::uint64_t seen = m_generation;
        lock.unlock();
        if (ready())
            return true;
        lock.lock();
        const auto changed = [&] { return m_generation != seen; };
        const bool woken = deadline ? m_changed.wait_until(lock, stop, *deadline, changed)
                                    : m_changed.wait(lock, stop, changed);
        if (!woken) {
            lock.unlock();
            return ready();
        }
    }
}

FrameWake &frameWake()
{
    static FrameWake wake;
    return wake;
}

} // namespace frame
