#pragma once
// The folders a file manager shows, as it offers them on the session bus
// (org.freedesktop.FileManager1, property OpenWindowsWithLocations): for each of its windows the
// locations it shows, the current one first. File managers tell no selection. Any thread; each
// bus call waits at most timeoutMs.

#include <QList>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace platform {

struct FileManagerWindows
{
    std::int64_t pid = -1;            // the file manager's process; -1 when unknown
    QList<QStringList> locations;     // per window, local paths (file:// addresses decoded)
};

// Nothing when there is no session bus, no such file manager or no answer in time.
std::optional<FileManagerWindows> QueryFileManagerWindows(int timeoutMs);

} // namespace platform
