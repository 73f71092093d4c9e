#pragma once
// Progress shown on the program's taskbar button (launcher icon). The program talks to the
// interface; the desktop's side sends the freedesktop launcher-entry signal over the session
// bus, and tests plug in a recorder. Main thread only; the program owns its instance.

#include <QString>

#include <cstdint>
#include <memory>

namespace platform {

enum class TaskbarProgressState
{
    NoProgress,
    Normal
};

class TaskbarProgress
{
public:
    virtual ~TaskbarProgress() = default;
    virtual TaskbarProgressState state() const = 0;
    virtual void setState(TaskbarProgressState state) = 0;
    // value runs from 0 to maximum()
    virtual void setValue(std::int64_t value) = 0;
    virtual std::int64_t maximum() const = 0;
};

// The launcher-entry signal for the desktop entry desktopId (e.g. "transfermon.desktop").
// Changes are sent once per pass of the event loop, and only when they differ from what was
// sent last; without a session bus (sessionbus.h) nothing is sent.
std::unique_ptr<TaskbarProgress> CreateLauncherEntryProgress(const QString &desktopId,
                                                             std::int64_t maximum = 100);

} // namespace platform
