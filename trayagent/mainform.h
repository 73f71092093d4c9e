#pragma once
// The tray agent's main form: never shown, it owns the notification-area icon with its menu,
// greets the user at start, holds the link to the master ("CLIPIPE") and turns menu choices and
// the icon's double click into commands to the master. The balloon and the menu update may be
// called from any thread; everything else runs on the main thread.

#include "frame/masterlink.h"
#include "platform/desktop/notifications.h"
#include "platform/desktop/windowactivation.h"
#include "trayagent/detectfile.h"
#include "trayagent/trayicon.h"

#include <QIcon>
#include <QList>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class QMenu;

namespace trayagent {

// What the form takes from the desktop; tests plug in fakes.
struct TTrayEnvironment
{
    std::function<std::unique_ptr<platform::DesktopNotifier>()> notifier;
    std::function<TDetectProbes()> detectProbes = [] { return TDetectProbes::Desktop(); };
    // Brings the X11 window forward; false with a reason when it cannot.
    std::function<bool(std::uint32_t window, QString *error)> activateWindow =
        [](std::uint32_t window, QString *error) { return platform::ActivateWindow(window, error); };
    // How long a drop-target request waits for the detector.
    int dropWaitMs = 2000;
};

class TFmain : public QWidget
{
    Q_OBJECT
public:
    explicit TFmain(TTrayEnvironment env = {}, QWidget *parent = nullptr);
    ~TFmain() override;

    bool ConnectToMasterPipe();
    bool SendWakeUpArc() { return SendCommand(QStringLiteral("WAKEUPARC")); }
    bool SendUnistallService() { return SendCommand(QStringLiteral("REQDISERVICE")); }
    bool SendLogOut() { return SendCommand(QStringLiteral("REQLOGOUT")); }
    bool SendQUIT() { return SendCommand(QStringLiteral("REQQUIT")); }
    // One command without members, under the sending rule of the master link.
    bool SendCommand(const QString &command);
    // A reply at once on the pipe, without the connected test of the senders.
    bool SendReply(const frame::MasterLink::Builder &build);

    // Any thread: they run on the main thread and return when done.
    void ShowBallonHint(const QString &title, const QString &text, TCVBalloonHintIcon iconType,
                        int iconIndex);
    void TranslateAndSetStatusTrayMenu(const QStringList &menuTrad, const QList<int> &menuStatus);

    TcvTrayIcon *TrayIcon() const { return m_trayIcon; }
    QMenu *trayMenu() const { return m_menu; }
    const QList<QIcon> &imgListTrayIcons() const { return m_images; }
    frame::MasterLink &link() { return *m_link; }
    const TTrayEnvironment &environment() const { return m_env; }

    // The drop-target request's hand-over from the detector's worker: paths first, then the flag.
    void DetectMData(const QStringList &paths);
    bool pathDelivered() const { return _PathDrapped.load(std::memory_order_acquire); }
    void clearDelivered() { _PathDrapped.store(false, std::memory_order_relaxed); }
    const QStringList &deliveredPaths() const { return _LastClipPath; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void loadTrayImages();

    TTrayEnvironment m_env;
    QList<QIcon> m_images; // imgListTrayIcons
    TcvTrayIcon *m_trayIcon = nullptr;
    QMenu *m_menu = nullptr;
    frame::MasterLink *m_link = nullptr;
    std::atomic<bool> _PathDrapped{false};
    QStringList _LastClipPath;
};

} // namespace trayagent
