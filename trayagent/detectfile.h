#pragma once
// The folder the user points at, as a drop target: the desktop when the pointer is over it
// (its folder, as file managers tell no selection), otherwise the folder a file manager shows
// in the foreground window. One detection runs on a worker thread of its own and reports its
// paths through OnData, on that thread, only when it found any; nothing is logged.
//
// The detector owns its workers and joins them when destroyed, so it must outlive every
// detection it started. Detections on one detector run one after the other.

#include "platform/desktop/filemanagerwindows.h"
#include "platform/desktop/pointerscene.h"

#include <QStringList>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace trayagent {

// What a detection asks of the desktop; tests give their own answers.
struct TDetectProbes
{
    std::function<platform::PointerScene()> scene;
    std::function<std::optional<platform::FileManagerWindows>()> fileManager;
    std::function<QString()> desktopFolder;

    // X server and session bus, each call bounded so a detection ends well within 2 s.
    static TDetectProbes Desktop();
};

// The folder a file manager shows in the foreground window: only when that window belongs to
// the file manager's process; its one window's folder, or the one whose folder name the
// window's title begins with. Empty when none fits.
QString MatchOpenFolder(const platform::ForegroundWindow &foreground,
                        const platform::FileManagerWindows &fileManager);

class TDetectM
{
public:
    static constexpr int FQueryIsDesktop = 1;
    static constexpr int FQueryIsExplorer = 2;

    explicit TDetectM(TDetectProbes probes = TDetectProbes::Desktop());
    ~TDetectM();
    TDetectM(const TDetectM &) = delete;
    TDetectM &operator=(const TDetectM &) = delete;

    const QString &DesktopPath() const { return FDesktopPath; }
    // Raised on the worker with the paths found, in order; the handler copies what it needs.
    std::function<void(const QStringList &paths)> OnData;

    // Starts one detection on a new worker thread and returns at once.
    void MouseTrapCB();
    // Waits until every detection started so far has ended.
    void waitForWorkers();

private:
    void detect();
    int ClassifyWindowUnderCursor(const platform::PointerScene &scene) const;

    const TDetectProbes FProbes;
    const QString FDesktopPath;
    std::atomic<bool> FSemaphore{false};
    std::mutex FWorkersLock;
    std::vector<std::jthread> FWorkers;
};

// The drop folder of a detection's paths: exactly one path that names a folder is used as it
// is, one that names a file gives its folder with a trailing "/"; none, several or one that
// names nothing give "".
enum class DropKind
{
    Invalid,
    Folder,
    File
};
struct DropPath
{
    DropKind kind = DropKind::Invalid;
    QString path;
};
DropPath DropPathFor(const QStringList &paths);

} // namespace trayagent
