/*
 * Each setter updates the current state or value and appends a Change carrying both, flagged by
 * which one changed.
 */
#include "taskbarrecorder.h"

#include <algorithm>

void TaskbarRecorder::setState(platform::TaskbarProgressState state)
{
    m_state = state;
    m_changes.push_back({true, state, m_value});
}

void TaskbarRecorder::setValue(std::int64_t value)
{
    m_value = value;
    m_changes.push_back({false, m_state, value});
}

int TaskbarRecorder::stateChanges() const
{
    // Counts only entries made by setState(), repeats of the same state included.
    return int(std::count_if(m_changes.begin(), m_changes.end(),
                             [](const Change &c) { return c.isState; }));
}
