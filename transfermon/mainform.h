#pragma once
// TFmain: the transfer monitor's window. A small frameless panel at the top right of the screen
// listing the transfers the master reports, newest on top, with the taskbar button showing the
// progress of the transfer reported last. Its creation translates it, starts the refresh,
// language and close threads, sets up the clipboard mirror, starts the clipboard agents' pipe
// and connects to the master (up to three attempts, 200 ms apart); the master's lines arrive
// through the master link and go to the command table. The close button only hides it (in the
// development run mode it ends the program). Main thread.

#include "frame/framethreads.h"
#include "frame/masterlink.h"
#include "platform/desktop/clipboard.h"
#include "platform/desktop/taskbarprogress.h"
#include "platform/system/processjob.h"
#include "transfermon/clipagentserver.h"
#include "transfermon/clipboardmirror.h"
#include "transfermon/commands.h"
#include "transfermon/fmainwidgets.h"
#include "transfermon/imainform.h"
#include "transfermon/progresstick.h"

#include <QWidget>

#include <memory>

namespace transfermon {

class TScrollBoxTransfers;
class TTHUpdateFileProgress;

// What the window uses of the desktop; an empty member takes the desktop's own.
struct TFmainPlatform
{
    // The taskbar progress; by default the desktop's launcher entry.
    std::unique_ptr<platform::TaskbarProgress> taskbar;
    // The clipboard; by default the desktop's (none without a GUI application).
    std::unique_ptr<platform::Clipboard> clipboard;
    // Starts the clipboard agents; by default a job that ends them with the program.
    std::unique_ptr<platform::ProgramStarter> agentStarter;
};

class TFmain : public QWidget, public IMainForm, public ICommandHost
{
    Q_OBJECT
public:
    explicit TFmain(TFmainPlatform platform = {}, QWidget *parent = nullptr);
    explicit TFmain(std::unique_ptr<platform::TaskbarProgress> taskbar, QWidget *parent = nullptr);
    ~TFmain() override;

    frame::MasterLink &masterLink() { return CPipeRemote; }
    TScrollBoxTransfers &transferList() { return *scScrollBox_FileTransfer; }
    const TFmainWidgets &widgets() const { return m_widgets; }

    // One refresh tick now: every queued transfer reported, the queue dropped when all ended.
    void RunRefreshTick();
    // The handler of the refresh tick's reports.
    void addUpdateTransferFrame(const TFileInQueue &item, TProgressEventAction action);
    void ClearEndedTransfer();
    // The transfers of an ended control connection go; the window hides when none is left.
    void ControlDisconnectHere(const QString &control);

    // IMainForm
    void b_ClipboardStopClick() override;
    void StopDragAndDropFile(const QString &idFile) override;
    bool SendToRemoteStopDragDropFile(const QString &idFile);

    // ICommandHost
    void BringAppToFront() override;
    void HideApp() override;
    bool IsAppVisible() const override;
    void ControlDisconnect(const QString &control) override;
    void SetClip(const QString &text) override;
    void SendStopPasteToClipAgent() override;
    std::int32_t StartClipAgent(const QString &program, const QStringList &arguments) override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    bool UpdateRow(const TFileInQueue &item);
    void SetTaskBarProgress(std::int64_t value, platform::TaskbarProgressState state);
    void OnLanguageChange();
    void OnTerminateEvent();
    void CloseButtonClick();
    void MinButtonClick();
    void CPipeRemoteCommand(const QString &command, const platform::JsonReader &message);

    void SetUpClipboardListener();
    void StartClipAgentServer();
    void StopClipAgentServer();
    void NotifyClipAgentOfReport(const TFileInQueue &item);
    void StopClipAgents();

    frame::MasterLink CPipeRemote;
    std::unique_ptr<platform::TaskbarProgress> Taskbar1;
    std::unique_ptr<platform::Clipboard> m_clipboard;
    std::unique_ptr<platform::ProgramStarter> m_agentStarter;
    TClipAgentServer PipeServCA;
    std::unique_ptr<TClipboardMirror> m_clipboardMirror;
    TScrollBoxTransfers *scScrollBox_FileTransfer; // child
    TFmainWidgets m_widgets;
    TMasterCommands m_commands;
    std::unique_ptr<TTHUpdateFileProgress> _THUpdateFileProgress;
    std::unique_ptr<TTHUpdateLanguage> _THUpdateLanguage;
    std::unique_ptr<TTHCloseAPP> _THCloseAPP;
};

// Removes the transfers of an ended control connection from the window; any thread.
void GF_ControlDisconnect(const QString &control);

} // namespace transfermon
