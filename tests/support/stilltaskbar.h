#pragma once
// A taskbar progress that keeps only its state, for benchmarks that report many transfers (a
// recorder would grow with every report). Main thread.

#include "platform/desktop/taskbarprogress.h"

class StillTaskbar final : public platform::TaskbarProgress
{
public:
    platform::TaskbarProgressState state() const override { return m_state; }
    void setState(platform::TaskbarProgressState state) override { m_state = state; }
    void setValue(std::int64_t value) override { m_value = value; }
    std::int64_t maximum() const override { return 100; }
    std::int64_t value() const { return m_value; }

private:
    platform::TaskbarProgressState m_state = platform::TaskbarProgressState::NoProgress;
    std::int64_t m_value = 0;
};
