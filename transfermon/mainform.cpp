/*
 * The monitor's window. It owns the link to the master, the clipboard-agent pipe server, the
 * clipboard mirror and the transfer list. Master commands reach `m_commands`, while the progress
 * thread and `RunRefreshTick` feed each queued transfer to `addUpdateTransferFrame`. That function
 * tells the clipboard agent about clipboard transfers, then has the list show the row with its
 * translated status. Disconnects, stops and closing tear down the agents and rows. The global
 * `Fmain` points at this form while it exists, so code outside the form can reach it on the main
 * thread.
 */
#include "transfermon/mainform.h"

#include "foundation/globalvars.h"
#include "foundation/langtable.h"
#include "foundation/processfunctions.h"
#include "foundation/writelog.h"
#include "frame/dispatcher.h"
#include "frame/exceptiontext.h"
#include "frame/formtranslation.h"
#include "frame/framevars.h"
#include "frame/glyphbutton.h"
#include "frame/windowhelpers.h"
#include "transfermon/clipagentlauncher.h"
#include "transfermon/clipfilelist.h"
#include "transfermon/frametransfer.h"
#include "transfermon/globalfunctions.h"
#include "transfermon/globalvars.h"
#include "transfermon/progressthread.h"
#include "transfermon/statustable.h"
#include "transfermon/transferbox.h"

#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <chrono>
#include <thread>

namespace transfermon {

namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 320;
// How long an agent that was told CLOSE may take to end by itself.
constexpr int kAgentEndGraceMs = 1000;

QFont FormFont()
{
    QFont f(QStringLiteral("Roboto"));
    f.setPixelSize(12);
    return f;
}

} // namespace

TFmain::TFmain(std::unique_ptr<platform::TaskbarProgress> taskbar, QWidget *parent)
    : TFmain(TFmainPlatform{std::move(taskbar), {}, {}}, parent)
{}

// Missing platform parts get defaults. `m_widgets` is built after the list because
// `BuildFmainWidgets` lays the window out around it, and `m_commands` is built last.
TFmain::TFmain(TFmainPlatform platform, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , CPipeRemote(frame::MasterLinkConfig::transfermon(), this)
    , Taskbar1(platform.taskbar
                   ? std::move(platform.taskbar)
                   : platform::CreateLauncherEntryProgress(QStringLiteral("transfermon.desktop")))
    , m_clipboard(platform.clipboard ? std::move(platform.clipboard)
                                     : platform::CreateSystemClipboard())
    , m_agentStarter(platform.agentStarter ? std::move(platform.agentStarter)
                                           : std::make_unique<platform::ProcessJob>())
    , PipeServCA(CPipeRemote, GV_ConnectedIdOnPipe, GV_FileClipBoardReceived)
    , scScrollBox_FileTransfer(new TScrollBoxTransfers(this, GV_FileInQueue, this))
    , m_widgets(BuildFmainWidgets(this, scScrollBox_FileTransfer))
    , m_commands(*this, GV_FileInQueue)
{
    // Published before `FormCreate` starts the threads that may reach the form through `Fmain`.
    Fmain = this;
    setObjectName(QStringLiteral("Fmain"));
    setFixedSize(kWidth, kHeight);
    setFont(FormFont());
    QPalette face = palette();
    face.setColor(QPalette::Window, QColor(240, 240, 240));
    setPalette(face);

    connect(m_widgets.MinButton, &QToolButton::clicked, this, [this] { MinButtonClick(); });
    connect(m_widgets.CloseButton, &QToolButton::clicked, this, [this] { CloseButtonClick(); });
    connect(m_widgets.scGPButton_ClearList, &QPushButton::clicked, this,
            [this] { ClearEndedTransfer(); });
    connect(m_widgets.scGPButton_StopClipboard, &QPushButton::clicked, this,
            [this] { b_ClipboardStopClick(); });
    connect(&CPipeRemote, &frame::MasterLink::commandReceived, this, &TFmain::CPipeRemoteCommand);
    FormCreate();
}

TFmain::~TFmain()
{
    // Stopping a thread withdraws its call that waits for this (the main) thread.
    _THUpdateFileProgress.reset();
    _THCloseAPP.reset();
    _THUpdateLanguage.reset();
    // Cleared only if it still points here, so a newer form's pointer is left alone.
    if (Fmain == this) {
        Fmain = nullptr;
    }
}

void TFmain::FormCreate()
{
    GF_LoadCurrentLanguage();
    LF_TradForm(this);
    GF_ConfigureCaptionBarIcon(m_widgets.imgMainIcon);
    // A first placement at the right edge of the last listed screen; `showEvent` moves the window
    // again when it is shown.
    if (const QList<QScreen *> screens = QGuiApplication::screens(); !screens.isEmpty()) {
        move(screens.last()->geometry().width() - width(), y());
    }

    // The threads start only after the widgets exist, since their callbacks update rows and
    // retranslate the form.
    _THUpdateFileProgress = std::make_unique<TTHUpdateFileProgress>(
        GV_FileInQueue, &GF_RunOnMainThread, AppClosing,
        [this](const TFileInQueue &item, TProgressEventAction action) {
            addUpdateTransferFrame(item, action);
        });
    _THUpdateLanguage = std::make_unique<TTHUpdateLanguage>([this] { OnLanguageChange(); });
    _THCloseAPP = std::make_unique<TTHCloseAPP>([this] { OnTerminateEvent(); });

    m_widgets.scGPLabelLab_AppTitle->setText(LF_TradStr(QStringLiteral("File Transfer")));
    SetUpClipboardListener();
    StartClipAgentServer();

    // At most three tries with 200 ms pauses between them, so the main thread may block about 400
    // ms; after the third failure the form goes on unconnected.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        if (CPipeRemote.ConnectToMasterPipe()) {
            break;
        }
        GF_WriteLog(QStringLiteral("[TFmain.FormCreate] MasterPipe not connected ") +
                        QString::number(attempt),
                    false);
        if (attempt < 3) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }
}

void TFmain::showEvent(QShowEvent *event)
{
    // The designed caption icon is read when it is first seen, not at start-up (a branded one
    // is already there).
    if (m_widgets.imgMainIcon->pixmap().isNull()) {
        m_widgets.imgMainIcon->setPixmap(GF_LoadMainIcon(20));
    }
    // Top right of the primary screen's work area, each time the window shows: below a panel
    // along the top, whose strip the work area leaves out.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.x() + area.width() - width(), area.y());
    }
    QWidget::showEvent(event);
}

void TFmain::RunRefreshTick()
{
    RunProgressTick(GV_FileInQueue, [this](const TFileInQueue &item, TProgressEventAction action) {
        addUpdateTransferFrame(item, action);
    });
}

void TFmain::addUpdateTransferFrame(const TFileInQueue &item, TProgressEventAction action)
{
    // Clipboard reports reach the agent even for items being deleted, because this comes before
    // the `DeleteItem` return.
    if (item.OnClipboard()) {
        NotifyClipAgentOfReport(item);
    }
    if (action == TProgressEventAction::DeleteItem) {
        GF_WriteLog(QStringLiteral("[TFmain.addUpdateTransferFrame] DeleteItem ") + item.Id() +
                        QLatin1Char(' ') + item.Status(),
                    false);
        return;
    }
    UpdateRow(item);
}

// A known status gives the row its code, translated text and taskbar action. An unknown one leaves
// code and text empty, but the row is still shown. Any exception is logged and reported as false.
bool TFmain::UpdateRow(const TFileInQueue &item)
{
    try {
        QString code;
        QString text;
        if (const TStatusRow *row = FindStatusRow(item.Status())) {
            code = QString::fromUtf16(row->code);
            text = LF_TradStr(QString::fromLatin1(row->text));
            if (row->taskbar == TTaskbarAction::Normal) {
                SetTaskBarProgress(item.Progress(), platform::TaskbarProgressState::Normal);
            } else if (row->taskbar == TTaskbarAction::NoProgress) {
                SetTaskBarProgress(0, platform::TaskbarProgressState::NoProgress);
            }
        } else if (const TFrameSingleTransfer *known =
                       scScrollBox_FileTransfer->FindFileToSendInScrollBoxByID(item.Id());
                   known == nullptr || known->statusWord() != item.Status()) {
            // Once per change of the word, not on every tick while it lasts.
            GF_WriteLog(QStringLiteral("[TFmain.UpdateRow] unknown status of ") + item.Id() +
                            QStringLiteral(": ") + item.Status(),
                        false);
        }
        scScrollBox_FileTransfer->ShowTransfer(item, code, text);
        return true;
    } catch (...) {
        GF_WriteLog(QStringLiteral("[TFmain.UpdateRow] EX : ") + frame::currentExceptionText(),
                    false);
        return false;
    }
}

void TFmain::SetTaskBarProgress(std::int64_t value, platform::TaskbarProgressState state)
{
    // The state is set only when it differs, while the value is set on every call.
    if (Taskbar1->state() != state) {
        Taskbar1->setState(state);
    }
    Taskbar1->setValue(value);
}

void TFmain::ClearEndedTransfer()
{
    scScrollBox_FileTransfer->ClearEndedTransfer();
}

void TFmain::ControlDisconnectHere(const QString &control)
{
    // Rows of that control go first; an empty list then hides the window, otherwise the list
    // scrolls to its top.
    scScrollBox_FileTransfer->RemoveControlFrames(control);
    StopClipAgents();
    if (scScrollBox_FileTransfer->count() > 0) {
        scScrollBox_FileTransfer->scrollToTop();
    } else {
        GF_HideApp();
    }
}

void GF_ControlDisconnect(const QString &control)
{
    // Calls from other threads are posted to the main thread and re-enter here; with no form alive
    // nothing happens.
    if (!GF_IsMainThread()) {
        GF_RunOnMainThread([control] { GF_ControlDisconnect(control); });
        return;
    }
    if (Fmain) {
        Fmain->ControlDisconnectHere(control);
    }
}

void TFmain::StopDragAndDropFile(const QString &idFile)
{
    // An empty id is never sent to the master.
    if (!idFile.isEmpty()) {
        SendToRemoteStopDragDropFile(idFile);
    }
}

bool TFmain::SendToRemoteStopDragDropFile(const QString &idFile)
{
    // A failed send is logged by the link under this tag; the program goes on.
    return CPipeRemote
        .send(QStringLiteral("[TFmain.SendToRemoteStopDragDropFile]"),
              [&idFile](platform::JsonWriter &writer) {
                  writer.add(QStringLiteral("command"), QStringLiteral("ABORTDDF"));
                  writer.add(QStringLiteral("idfile"), idFile);
              })
        .sent;
}

void TFmain::BringAppToFront()
{
    GF_BringAppToFront();
}

void TFmain::HideApp()
{
    GF_HideApp();
}

bool TFmain::IsAppVisible() const
{
    return isVisible();
}

void TFmain::ControlDisconnect(const QString &control)
{
    GF_ControlDisconnect(control);
}

void TFmain::OnLanguageChange()
{
    // The flag stays set while the window is hidden, so a later call made while visible still
    // retranslates.
    if (!LanguageChanged.load() || !isVisible()) {
        return;
    }
    GF_LoadCurrentLanguage();
    LF_TradForm(this);
    LanguageChanged = false;
}

void TFmain::OnTerminateEvent()
{
    close();
}

void TFmain::CloseButtonClick()
{
    // Under a debugger the pid file is removed and the form closes. Otherwise the window is only
    // hidden and the program keeps running.
    if (GF_IsUnderDebugger()) {
        QFile::remove(GF_DevPidFilePath());
        close();
        return;
    }
    hide();
}

void TFmain::MinButtonClick()
{
    showMinimized();
}

void TFmain::closeEvent(QCloseEvent *event)
{
    // Set before the agent server closes, so the progress thread sees that the program is closing.
    AppClosing = true;
    StopClipAgentServer();
    event->accept();
}

void TFmain::CPipeRemoteCommand(const QString &command, const platform::JsonReader &message)
{
    m_commands.Dispatch(command, message);
}

void TFmain::b_ClipboardStopClick()
{
    m_clipboardMirror->b_ClipboardStopClick(GV_FileInQueue);
}

void TFmain::SetClip(const QString &text)
{
    m_clipboardMirror->SetClip(text);
}

void TFmain::SendStopPasteToClipAgent()
{
    PipeServCA.SendStopPasteToClipAgent();
}

std::int32_t TFmain::StartClipAgent(const QString &program, const QStringList &arguments)
{
    // The earlier agents had their CLOSE; what still runs of them goes after a grace to act on it.
    m_agentStarter->endRunning(kAgentEndGraceMs);
    // An agent must not find another process on its pipe.
    if (const int refused = PipeServCA.ReadyForAgents(); refused != 0) {
        return refused;
    }
    std::int64_t pid = 0;
    // The started process id is not kept.
    return GF_EseguiProcessoEx(*m_agentStarter, program, pid, arguments);
}

void TFmain::SetUpClipboardListener()
{
    // Needs `m_clipboard` and `PipeServCA`, both made in the constructor; `b_ClipboardStopClick`
    // and `SetClip` use the mirror and so need this call first.
    m_clipboardMirror = std::make_unique<TClipboardMirror>(m_clipboard.get(), CPipeRemote,
                                                           PipeServCA, GV_ConnectedIdOnPipe);
}

void TFmain::StartClipAgentServer()
{
    PipeServCA.Listen(GV_ProcessID);
}

void TFmain::StopClipAgentServer()
{
    PipeServCA.Close();
}

// Every report of a clipboard file tells its peer's agent how the file ended.
void TFmain::NotifyClipAgentOfReport(const TFileInQueue &item)
{
    const QString &status = item.Status();
    // `FILEINUSE`, `FILEERROR` and `CANCELLED` stop the paste of that control's agent; `COMPLETED`
    // tells it the file arrived; any other status sends nothing.
    if (status == QStringLiteral("FILEINUSE") || status == QStringLiteral("FILEERROR") ||
        status == QStringLiteral("CANCELLED")) {
        GF_WriteLog(QStringLiteral("[addUpdateTransferFrame] SendStopPasteToClipAgent ") +
                        item.Control(),
                    false);
        PipeServCA.SendStopPasteToClipAgent(item.Control());
    } else if (status == QStringLiteral("COMPLETED")) {
        GF_WriteLog(QStringLiteral("[addUpdateTransferFrame] SendReceivedClipboardFile ") +
                        item.Id(),
                    false);
        PipeServCA.SendReceivedClipboardFile(item.Control(), item.Id());
    }
}

// An ended control connection stops the clipboard agents.
void TFmain::StopClipAgents()
{
    // The stop is sent only while an agent is connected on the pipe.
    if (GF_IsClipAgentConnected(GV_ConnectedIdOnPipe)) {
        GF_WriteLog(QStringLiteral("[GF_ControlDisconnect] SendStopPasteToClipAgent"), false);
        PipeServCA.SendStopPasteToClipAgent();
    }
}

} // namespace transfermon
