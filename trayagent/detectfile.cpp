/*
 * Finds the folder under the pointer on worker threads. MouseTrapCB starts one jthread per
 * request, running detect. detect waits on FSemaphore so that only one detection queries the
 * desktop at a time, then classifies the pointer's place. It reports either the desktop folder,
 * read once at construction, or the folder MatchOpenFolder picks from the file manager's windows.
 * DropPathFor turns reported paths into a drop target, and waitForWorkers, also run by the
 * destructor, swaps the thread list out under the lock and joins it.
 */
#include "trayagent/detectfile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <chrono>

namespace trayagent {

namespace {

using namespace std::chrono_literals;

// Bounds of the desktop's answers: together well below the owner's wait of 2 s.
constexpr int kXTimeoutMs = 500;
constexpr int kBusTimeoutMs = 800;

QString FolderName(const QString &path)
{
    // cleanPath drops a trailing slash, so fileName yields the last segment: "/home/u/Docs/" gives
    // "Docs". The root has no name and gives "/".
    const QString name = QFileInfo(QDir::cleanPath(path)).fileName();
    return name.isEmpty() ? QStringLiteral("/") : name;
}

} // namespace

TDetectProbes TDetectProbes::Desktop()
{
    return {
        [] { return platform::QueryPointerScene(kXTimeoutMs); },
        [] { return platform::QueryFileManagerWindows(kBusTimeoutMs); },
        [] { return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation); },
    };
}

QString MatchOpenFolder(const platform::ForegroundWindow &foreground,
                        const platform::FileManagerWindows &fileManager)
{
    // A zero window id or a negative pid never matches, so an unknown process cannot pair with the
    // file manager.
    if (foreground.id == 0 || foreground.pid < 0 || foreground.pid != fileManager.pid)
        return {};
    QStringList current;
    // Each window contributes its first location, the folder it shows; windows with no location
    // are skipped.
    for (const QStringList &locations : fileManager.locations) {
        if (!locations.isEmpty())
            current.append(locations.constFirst());
    }
    if (current.size() == 1)
        return current.constFirst();
    QString match;
    for (const QString &folder : std::as_const(current)) {
        // A title prefix test: the folder "/home/u/Docs" fits the title "Docs - Files".
        if (!foreground.title.startsWith(FolderName(folder)))
            continue;
        if (!match.isEmpty() && match != folder)
            return {}; // two windows fit: the foreground one cannot be told
        match = folder;
    }
    return match;
}

TDetectM::TDetectM(TDetectProbes probes)
    : FProbes(std::move(probes))
    , FDesktopPath(FProbes.desktopFolder ? FProbes.desktopFolder() : QString())
{}

TDetectM::~TDetectM()
{
    waitForWorkers();
}

void TDetectM::MouseTrapCB()
{
    // The lock guards only the list; emplacing a jthread starts the detection at once.
    const std::lock_guard lock(FWorkersLock);
    FWorkers.emplace_back([this] { detect(); });
}

void TDetectM::waitForWorkers()
{
    std::vector<std::jthread> workers;
    {
        const std::lock_guard lock(FWorkersLock);
        workers.swap(FWorkers);
    }
    workers.clear(); // joins
}

int TDetectM::ClassifyWindowUnderCursor(const platform::PointerScene &scene) const
{
    switch (scene.place) {
    case platform::PointerPlace::Desktop:
        return FQueryIsDesktop;
    case platform::PointerPlace::Window:
        return FQueryIsExplorer;
    case platform::PointerPlace::Unknown:
        break;
    }
    return 0;
}

void TDetectM::detect()
{
    std::this_thread::sleep_for(10ms);
    // exchange returns true while another detection holds the flag, so this one retries every 10
    // ms until it takes it.
    while (FSemaphore.exchange(true, std::memory_order_acquire))
        std::this_thread::sleep_for(10ms);
    try {
        const platform::PointerScene scene = FProbes.scene ? FProbes.scene() : platform::PointerScene{};
        const int isDesktop = ClassifyWindowUnderCursor(scene);
        QStringList paths;
        std::this_thread::sleep_for(100ms);
        if (isDesktop == FQueryIsDesktop) {
            // No desktop tells its selection: the desktop's own folder.
            if (!FDesktopPath.isEmpty())
                paths.append(FDesktopPath);
        } else if (isDesktop == FQueryIsExplorer && scene.foreground.id != 0 &&
                   FProbes.fileManager) {
            if (const auto fileManager = FProbes.fileManager()) {
                const QString folder = MatchOpenFolder(scene.foreground, *fileManager);
                if (!folder.isEmpty())
                    paths.append(folder);
            }
        }
        if (OnData && !paths.isEmpty())
            OnData(paths);
    } catch (...) {
        // Silent: a failed detection reports nothing.
    }
    // The flag is released on both the normal path and the caught-exception path, so a failed
    // detection never blocks the next one.
    FSemaphore.store(false, std::memory_order_release);
}

DropPath DropPathFor(const QStringList &paths)
{
    if (paths.size() != 1)
        return {};
    const QString &path = paths.constFirst();
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return {};
    if (info.isDir())
        return {DropKind::Folder, path};
    QString folder = info.absolutePath();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return {DropKind::File, folder};
}

} // namespace trayagent
