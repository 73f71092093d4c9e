#pragma once
// A gate that a test holds other threads at: a thread passes once the test opens it, or turns
// back when its stop is asked for; the test can wait until a thread has come. Any thread.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>

class Gate
{
public:
    // Waits until the gate is open (true) or the stop is asked for (false).
    bool pass(const std::stop_token &stop = {})
    {
        std::unique_lock lock(m_mutex);
        ++m_arrivals;
        m_changed.notify_all();
        return m_changed.wait(lock, stop, [this] { return m_open; });
    }
    void open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    // Waits until a thread has come to the gate; false when none came within a minute, which
    // only a hang reaches.
    bool waitForArrival()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::minutes(1), [this] { return m_arrivals > 0; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    bool m_open = false;
    int m_arrivals = 0;
};
