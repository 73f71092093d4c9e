/*
 * Implements the inbox window. It builds the title strip, the list and the Clear list button and
 * wires their signals. On creation it loads the language, reads the master's pid, connects to the
 * master pipe and starts the refresh, language and close workers. The refresh worker calls
 * RunRefreshPass on the main thread; each pass refreshes rows at once, collects the ids of removed
 * invitations and drops those rows in one call at the end. Outgoing commands are JSON objects with
 * a "command" field sent over the master link, and closing sets AppClosing before disconnecting
 * the pipe.
 */
#include "invitedesk/mainform.h"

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
#include "invitedesk/globalfunctions.h"
#include "invitedesk/globalvars.h"
#include "invitedesk/inboxlink.h"
#include "invitedesk/invitebox.h"
#include "invitedesk/messageform.h"
#include "invitedesk/pidfile.h"
#include "invitedesk/updatethread.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <utility>

namespace invitedesk {

namespace {

// Height handed to the title strip; kBarHeight is the height of the bar under the list that holds
// the Clear list button.
constexpr int kTitleHeight = 31;
constexpr int kBarHeight = 30;

TFmainWidgets BuildWidgets(QWidget *form, TScrollBoxInvites *list)
{
    TFmainWidgets w;
    // Stacks the title strip over the body with no margins or spacing; the body, with stretch 1,
    // takes all the height left.
    auto *root = new QVBoxLayout(form);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    w.title = frame::BuildTitleStrip(
        form, {kTitleHeight, QStringLiteral("Invitations"), 0, /*minButton=*/false});
    w.title.CloseButton->setToolTip(QStringLiteral("Close"));
    root->addWidget(w.title.scGPPanel_Title);

    // A 20 x 20 icon in a 30 x 30 button, matching the 30-pixel bar.
    w.scGPButton_ClearList =
        frame::ImageButton(QStringLiteral("scGPButton_ClearList"), frame::ClearListIcon(),
                           QSize(20, 20), QSize(30, 30), QStringLiteral("Clear list"), form);
    const frame::TWindowBody body =
        frame::BuildWindowBody(form, list, kBarHeight, Qt::Edges(), {w.scGPButton_ClearList});
    w.scGPPanel_Body = body.scGPPanel_Body;
    w.scGPPanel_Function = body.scGPPanel_Function;
    root->addWidget(w.scGPPanel_Body, 1);
    return w;
}

} // namespace

// Members are initialised in declaration order, so the list exists before BuildWidgets puts it
// into the body.
TFmain::TFmain(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , PipeClientInbox(InboxLinkConfig(), this)
    , scScrollBox_Invites(new TScrollBoxInvites(this, this))
    , m_widgets(BuildWidgets(this, scScrollBox_Invites))
    , m_commands(*this, GV_InviteQueue)
{
    // Publishes the window through the global Fmain; the destructor clears it only while it still
    // points here.
    Fmain = this;
    setObjectName(QStringLiteral("Fmain"));
    setFixedSize(kWidth, kHeight);
    setFont(frame::RobotoPx(12));
    connect(m_widgets.title.CloseButton, &QToolButton::clicked, this,
            [this] { CloseButtonClick(); });
    connect(m_widgets.scGPButton_ClearList, &QPushButton::clicked, this,
            [this] { scGPButton_ClearListClick(); });
    // Every line from the master is handed to PipeClientInboxCommand, which passes it to the
    // command table.
    connect(&PipeClientInbox, &frame::MasterLink::commandReceived, this,
            &TFmain::PipeClientInboxCommand);
    FormCreate();
}

TFmain::~TFmain()
{
    // Stopping a thread withdraws its call that waits for this (the main) thread.
    _THUpdateInvite.reset();
    _THCloseAPP.reset();
    _THUpdateLanguage.reset();
    if (Fmain == this)
        Fmain = nullptr;
}

void TFmain::FormCreate()
{
    // The language file is loaded before the form is translated, so the translation uses the
    // chosen language.
    GF_LoadLanguageIniFromFile(GV_UILanguage, GV_LangFolder);
    LF_TradForm(this);
    // GV_FatherPID changes only when the pid file yields a value.
    if (const std::optional<std::int32_t> pid = ReadRemotePid(GF_InboxPidFile()))
        GV_FatherPID = *pid;
    GF_ConfigureCaptionBarIcon(m_widgets.title.imgMainIcon);
    // A failed connection is only logged; the window and its workers still start.
    if (!PipeClientInbox.ConnectToMasterPipe())
        GF_WriteLog(QStringLiteral("[TFmain.FormCreate] MasterPipe not connected"), true);

    // The refresh worker is given the run-on-main-thread function, the AppClosing flag and the
    // pass to run, so every pass runs on the main thread.
    _THUpdateInvite = StartInviteRefresh(GV_InviteQueue, &GF_RunOnMainThread, AppClosing,
                                         [this] { RunRefreshPass(); });
    _THUpdateLanguage = std::make_unique<TTHUpdateLanguage>([this] { OnLanguageChange(); });
    _THCloseAPP = std::make_unique<TTHCloseAPP>([this] { OnTerminateEvent(); });

    m_widgets.title.scGPLabelLab_AppTitle->setText(LF_TradStr(QStringLiteral("Invitations")));
}

void TFmain::showEvent(QShowEvent *event)
{
    if (m_widgets.title.imgMainIcon->pixmap().isNull())
        m_widgets.title.imgMainIcon->setPixmap(GF_LoadMainIcon(20));
    // The centre of the whole desktop at the first showing; later showings keep the place.
    if (!m_placed) {
        m_placed = true;
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect desktop = screen->virtualGeometry();
            // For a desktop 1920 wide starting at 0, x = 0 + 960 - 250 = 710. The max keeps the
            // window from starting left of or above the desktop when the desktop is smaller than
            // the window.
            move(std::max(desktop.left(), desktop.left() + desktop.width() / 2 - width() / 2),
                 std::max(desktop.top(), desktop.top() + desktop.height() / 2 - height() / 2));
        }
    }
    QWidget::showEvent(event);
}

void TFmain::RunRefreshPass()
{
    // Each report runs synchronously inside RunPass, after the queue's lock has been released.
    GV_InviteQueue.RunPass([this](const TInviteInQueue &entry, TProgressEventAction action) {
        addUpdateInviteFrame(entry, action);
    });
    // The rows of the removed invitations go together: one sweep of the list however many
    // ("Clear list" of a long list).
    RemoveFrames(std::exchange(m_removedInPass, {}));
}

void TFmain::addUpdateInviteFrame(const TInviteInQueue &entry, TProgressEventAction action)
{
    // DeleteItem only records the id; rows are removed together at the end of the pass.
    if (action == TProgressEventAction::DeleteItem)
        m_removedInPass.insert(entry.Id());
    else
        UpdateRow(entry);
}

bool TFmain::UpdateRow(const TInviteInQueue &entry)
{
    // Any exception from the list is logged and turned into false, so none escapes into the
    // queue's pass.
    try {
        // The list repaints through the event loop; no events are handled inside a report.
        scScrollBox_Invites->ShowInvite(entry);
        return true;
    } catch (...) {
        GF_WriteLog(QStringLiteral("[TFmain.UpdateRow] error ") + frame::currentExceptionText(),
                    true);
        return false;
    }
}

void TFmain::RemoveFrame(const QString &id)
{
    // A single id goes through the same set-based sweep as a whole pass.
    RemoveFrames({id});
}

void TFmain::RemoveFrames(const QSet<QString> &ids)
{
    try {
        scScrollBox_Invites->RemoveFrames(ids);
    } catch (...) {
        GF_WriteLog(QStringLiteral("[TFmain.RemoveFrame] EX ") + frame::currentExceptionText(),
                    true);
    }
}

void TFmain::RemoveAllFrame()
{
    try {
        scScrollBox_Invites->RemoveAllFrame();
    } catch (...) {
        GF_WriteLog(QStringLiteral("[TFmain.RemoveAllFrame] Ex ") + frame::currentExceptionText(),
                    true);
    }
}

void TFmain::SendConnectionCommand(const QString &id, const QString &connectioncode)
{
    // The window hides once the request is on its way; when it could not go, the user still
    // sees the invitation (the sender's line tells why).
    const frame::SendResult sent =
        PipeClientInbox.send(ConnectionCommandLines(), [&](platform::JsonWriter &writer) {
            writer.add(QStringLiteral("command"), QStringLiteral("OTPCONN"));
            writer.add(QStringLiteral("id"), id);
            writer.add(QStringLiteral("code"), connectioncode);
        });
    // Only a successful send hides the window, or closes it when running under a debugger.
    if (sent)
        CloseButtonClick();
}

void TFmain::SendSingleFrameDeleteCommand(const QString &id)
{
    // Every failure is the sender's own line; the row goes either way.
    (void)PipeClientInbox.send(SingleFrameDeleteLines(), [&](platform::JsonWriter &writer) {
        writer.add(QStringLiteral("command"), QStringLiteral("DELETEBYID"));
        writer.add(QStringLiteral("id"), id);
    });
}

void TFmain::SendDeleteAll()
{
    // Every failure is the sender's own line; the rows go either way.
    (void)PipeClientInbox.send(DeleteAllLines(), [](platform::JsonWriter &writer) {
        writer.add(QStringLiteral("command"), QStringLiteral("DELETEALL"));
    });
}

frame::SendResult TFmain::SendWakeUpMe()
{
    // The native window handle is sent as decimal text.
    const QString handle = QString::number(quint64(winId()));
    return PipeClientInbox.send(WakeUpMeLines(), [&](platform::JsonWriter &writer) {
        writer.add(QStringLiteral("command"), QStringLiteral("WAKEUPME"));
        writer.add(QStringLiteral("handle"), handle);
    });
}

frame::SendResult TFmain::BringForward()
{
    // The inbox never takes the foreground itself: the master raises it by the handle it is sent.
    if (!isVisible())
        show();
    return SendWakeUpMe();
}

void TFmain::Retranslate()
{
    LF_TradForm(this);
    // The title label is set again from its translated caption, as FormCreate does.
    m_widgets.title.scGPLabelLab_AppTitle->setText(LF_TradStr(QStringLiteral("Invitations")));
}

void TFmain::BringAppToFront()
{
    invitedesk::GF_BringAppToFront();
}

void TFmain::scGPButton_ClearListClick()
{
    // Only kResultOk proceeds. Interval 0 means no auto-close and false means not kept on top.
    // Because the kind is Question, the OK button reads Yes.
    if (ShowQuestionForm(QStringLiteral("User action required"),
                         QStringLiteral("Remove items from list?"), {}, 0, false) != kResultOk)
        return;
    SendDeleteAll();
    // The rows go on the next pass, whether or not the master was told.
    GV_InviteQueue.MarkAllToRemove();
}

void TFmain::CloseButtonClick()
{
    // Under a debugger the pid file is removed and the window closes. Otherwise the window only
    // hides and the program keeps running.
    if (GF_IsUnderDebugger()) {
        RemoveInboxPidFile(GF_InboxPidFile());
        close();
        return;
    }
    hide();
}

void TFmain::OnLanguageChange()
{
    // While the window is hidden the flag stays set, so the change is applied on a later call once
    // the window is visible.
    if (!LanguageChanged.load() || !isVisible())
        return;
    GF_LoadLanguageIniFromFile(GV_UILanguage, GV_LangFolder);
    Retranslate();
    // The flag is cleared only after the retranslation.
    LanguageChanged = false;
}

void TFmain::OnTerminateEvent()
{
    close();
}

void TFmain::closeEvent(QCloseEvent *event)
{
    // AppClosing is set first; the refresh worker was given this flag when it started.
    AppClosing = true;
    if (PipeClientInbox.isConnected())
        PipeClientInbox.pipe().disconnectFromServer();
    event->accept();
}

void TFmain::PipeClientInboxCommand(const QString &command, const platform::JsonReader &message)
{
    m_commands.Dispatch(command, message);
}

} // namespace invitedesk
