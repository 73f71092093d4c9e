/*
 * Builds the hidden main form. FormCreate loads the tray images, creates the tray icon with its
 * notifier and menu, translates the form, shows the start balloon and finally opens the master
 * link, whose received commands go to HandleTrayCommand. Menu choices and the icon's double click
 * leave through SendCommand, while cross-thread balloon and menu updates run through
 * GF_RunOnMainThread. DetectMData and the atomic _PathDrapped flag carry a detection's paths from
 * a worker to the drop-target request.
 */
#include "trayagent/mainform.h"

#include "foundation/globalvars.h"
#include "foundation/langtable.h"
#include "foundation/writelog.h"
#include "frame/dispatcher.h"
#include "frame/exceptiontext.h"
#include "frame/formtranslation.h"
#include "frame/framevars.h"
#include "frame/trayiconimages.h"
#include "trayagent/greeting.h"
#include "trayagent/globalvars.h"
#include "trayagent/traycommands.h"
#include "trayagent/traylink.h"
#include "trayagent/traymenu.h"
#include "trayagent/trayimages.h"

#include <QCloseEvent>
#include <QMenu>

namespace trayagent {

TFmain::TFmain(TTrayEnvironment env, QWidget *parent)
    : QWidget(parent)
    , m_env(std::move(env))
{
    setObjectName(QStringLiteral("Fmain"));
    resize(637, 315);
    FormCreate();
}

TFmain::~TFmain() = default;

void TFmain::loadTrayImages()
{
    m_images = DesignedTrayImages();
    // The branding call works on a copy, so images it only partly changed never replace the
    // designed set when it throws.
    QList<QIcon> branded = m_images;
    try {
        GF_SetTrayIconImages(branded);
        m_images = branded;
    } catch (...) {
        // The designed images stay; the agent starts all the same.
        GF_WriteLog(QStringLiteral("[TFmain.FormCreate()] GF_SetTrayIconImages EX ") +
                        frame::currentExceptionText(),
                    true);
    }
}

void TFmain::FormCreate()
{
    loadTrayImages();
    GF_WriteLog(QStringLiteral("[TFmain.FormCreate()] TcvTrayIcon.create "), false);
    // A notifier from the environment wins; otherwise a desktop notifier is named after
    // GV_AppName, or "trayagent" when that is empty.
    m_trayIcon = new TcvTrayIcon(
        this, m_env.notifier ? m_env.notifier()
                             : platform::CreateFreedesktopNotifier(
                                   GV_AppName.isEmpty() ? QStringLiteral("trayagent") : GV_AppName));
    // A failed menu leaves m_menu null: the icon goes on without a menu, and the menu update
    // checks for null.
    try {
        m_menu = TIF_CreateTrayMenu(this, [this](const QString &command) { SendCommand(command); });
        m_trayIcon->setPopupMenu(m_menu);
    } catch (...) {
        GF_WriteLog(QStringLiteral("[TIF_CreateTrayIcon] EX: ") + frame::currentExceptionText(),
                    false);
    }
    m_trayIcon->setIconList(&m_images);
    m_trayIcon->setHint(GV_AppName + u' ' + GV_AppVersion);
    m_trayIcon->setEnabled(true);
    m_trayIcon->setIconVisible(true);
    m_trayIcon->setShowHint(true);
    m_trayIcon->OnDblClick = [this] { SendWakeUpArc(); };

    LF_ModifyFontsFor(this, QStringLiteral("Roboto"));
    if (GV_UILanguage.isEmpty())
        GV_UILanguage = QStringLiteral("English");
    GF_LoadCurrentLanguage();
    LF_TradForm(this);

    // A non-empty hellomsg switch is replaced by the greeting in the user's language; with an
    // empty one, the balloon below is still called, with empty text.
    if (!GV_HelloMsg.isEmpty()) {
        GV_HelloMsg = GF_GetStartingMessage() + QStringLiteral("..");
        GF_WriteLog(QStringLiteral("[TFmain.FormCreate()] TcvTrayIcon.ShowBalloonHint "), false);
    }
    m_trayIcon->ShowBalloonHint(GV_AppName + u' ' + GV_AppVersion, GV_HelloMsg,
                                TCVBalloonHintIcon::bsbitNone, -1);
    GF_WriteLog(QStringLiteral("[TFmain.FormCreate()] END "), false);

    // The link is created last, once the icon and menu exist for the commands it handles.
    m_link = new frame::MasterLink(TrayLinkConfig(), this);
    connect(m_link, &frame::MasterLink::commandReceived, this,
            [this](const QString &command, const platform::JsonReader &message) {
                HandleTrayCommand(*this, command, message);
            });
    // No foreground right to grant on X11: a window is brought forward by request instead.
    if (!ConnectToMasterPipe())
        GF_WriteLog(QStringLiteral("[TFmain.FormCreate()] MasterPipe not connected "), false);
}

bool TFmain::ConnectToMasterPipe()
{
    return m_link->ConnectToMasterPipe();
}

bool TFmain::SendCommand(const QString &command)
{
    // Sends the command as a single member through the link; the result is the link's sent flag.
    return m_link
        ->send(SenderLinesFor(command),
               [&command](platform::JsonWriter &json) {
                   json.add(QStringLiteral("command"), command);
               })
        .sent;
}

bool TFmain::SendReply(const frame::MasterLink::Builder &build)
{
    platform::JsonWriter json;
    json.beginObject();
    build(json);
    json.endObject();
    QString error;
    // Unlike SendCommand, a failed write throws with the pipe's error instead of returning false,
    // so this returns true or throws.
    if (!m_link->pipe().sendLine(json.text(), &error))
        throw std::runtime_error(error.toStdString());
    return true;
}

void TFmain::ShowBallonHint(const QString &title, const QString &text,
                            TCVBalloonHintIcon iconType, int iconIndex)
{
    GF_RunOnMainThread(
        [=, this] { m_trayIcon->ShowBalloonHint(title, text, iconType, iconIndex); });
}

void TFmain::TranslateAndSetStatusTrayMenu(const QStringList &menuTrad,
                                           const QList<int> &menuStatus)
{
    GF_RunOnMainThread([=, this] {
        if (m_menu != nullptr)
            ApplyTrayMenuUpdate(*m_menu, menuTrad, menuStatus);
    });
}

void TFmain::DetectMData(const QStringList &paths)
{
    // The paths are written before the release store, so a reader that sees the flag through its
    // acquire load also sees these paths.
    _LastClipPath = paths;
    _PathDrapped.store(true, std::memory_order_release);
}

void TFmain::closeEvent(QCloseEvent *event)
{
    // The agent is ending: the master link handles no further command.
    AppClosing = true;
    if (m_trayIcon != nullptr && m_trayIcon->IconVisible())
        m_trayIcon->setIconVisible(false);
    QWidget::closeEvent(event);
}

} // namespace trayagent
