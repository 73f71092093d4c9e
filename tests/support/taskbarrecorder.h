#pragma once
// A taskbar progress that remembers every change instead of showing it. Test thread only.

#include "platform/desktop/taskbarprogress.h"

#include <vector>

class TaskbarRecorder final : public platform::TaskbarProgress
{
public:
    struct Change
    {
        bool isState; // a state change, else a value change
        platform::TaskbarProgressState state;
        std::int64_t value;
    };

    platform::TaskbarProgressState state() const override { return m_state; }
    void setState(platform::TaskbarProgressState state) override;
    void setValue(std::int64_t value) override;
    std::int64_t maximum() const override { return 100; }

    std::int64_t value() const { return m_value; }
    const std::vector<Change> &changes() const { return m_changes; }
    int stateChanges() const;
    void clear() { m_changes.clear(); }

private:
    platform::TaskbarProgressState m_state = platform::TaskbarProgressState::NoProgress;
    std::int64_t m_value = 0;
    std::vector<Change> m_changes;
};
