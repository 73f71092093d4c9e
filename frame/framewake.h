#pragma once
// What the frame's service threads sleep on. Instead of polling, a thread waits until something
// it watches may have changed: a flag of framevars.h written, an item queued for a refresh
// thread, the main window shown. Whoever changes such a thing calls notify() afterwards; each
// waiter then checks its own condition again. Changes are rare, so a waker may wake a thread
// that has nothing to do: it checks and sleeps again. An idle program's threads never run.
// Any thread.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>

namespace frame {

class FrameWake
{
public:
    using Clock = std::chrono::steady_clock;

    // Wakes every waiter; call after the change is visible to other threads.
    void notify();
    // Counts the notifications so far; a waiter compares it to see whether anything changed.
    std::uint64_t generation() const;

    // Waits until ready() holds (true), or a stop is requested or the deadline passes (then the
    // answer of a last ready()). ready() runs on the waiting thread, without any lock of ours.
    bool waitUntil(const std::stop_token &stop, const std::function<bool()> &ready,
                   std::optional<Clock::time_point> deadline = std::nullopt);

private:
    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::uint64_t m_generation = 0;
};

// The program's one wake-up, shared by the frame threads and whatever they watch.
FrameWake &frameWake();

// A Boolean flag shared between threads (as std::atomic<bool>) whose writes wake the frame
// threads, so that they can wait for it instead of polling it.
class WakingFlag
{
public:
    constexpr explicit WakingFlag(bool initial)
        : m_value(initial)
    {}
    WakingFlag(const WakingFlag &) = delete;
    WakingFlag &operator=(const WakingFlag &) = delete;

    bool load() const { return m_value.load(); }
    void store(bool value)
    {
        m_value.store(value);
        frameWake().notify();
    }
    WakingFlag &operator=(bool value)
    {
        store(value);
        return *this;
    }
    operator bool() const { return load(); }

private:
    std::atomic<bool> m_value;
};

} // namespace frame
