/*
 * Mirrors the local clipboard to the master and takes the remote side's text into it. The
 * clipboard's changed signal leads to WMClipboardUpdate, which withdraws any older description and
 * asks for a read. contentRead then leads to ClipboardContentRead, which checks again and calls
 * SendToRemoteClipboardEvent. Text-only changes are written and sent at once. Changes with files
 * are described on the describer's thread and sent later from ClipboardFilesDescribed on the main
 * thread. The agents are told to stop pasting when new files are copied, and again from
 * b_ClipboardStopClick, which also sends ABORTCLIP to the master.
 */
#include "transfermon/clipboardmirror.h"

#include "foundation/globalvars.h"
#include "foundation/ini.h"
#include "foundation/processfunctions.h"
#include "foundation/writelog.h"
#include "frame/exceptiontext.h"
#include "frame/framevars.h"
#include "frame/masterlink.h"
#include "platform/desktop/clipboard.h"
#include "platform/system/json.h"
#include "transfermon/clipagentserver.h"
#include "transfermon/globalvars.h"
#include "transfermon/transferqueue.h"

namespace transfermon {

namespace {

const QString kSendTag = QStringLiteral("[TFmain.SendClipboardEvent]");
const QString kUpdateTag = QStringLiteral("[TFmain.WMClipboardUpdate]");

} // namespace

TClipboardMirror::TClipboardMirror(platform::Clipboard *clipboard, frame::MasterLink &master,
                                   TClipAgentServer &agents, const TConnectedIdsOnPipe &registry,
                                   SleepFunction sleep,
                                   TClipboardDescriber::TMainThreadRunner runOnMain,
                                   QObject *parent)
    : QObject(parent)
    , m_clipboard(clipboard)
    , m_master(master)
    , m_agents(agents)
    , m_registry(registry)
    , m_sleep(std::move(sleep))
    , m_describer(std::move(runOnMain))
{
    // With no clipboard, no signal is connected, so no change is ever mirrored, and SetClip and
    // SendToRemoteClipboardEvent return at once.
    if (!m_clipboard) {
        GF_WriteLog(QStringLiteral("TFmain.FormCreate] - fAddClipboardFormatListener FAILS"),
                    false);
        return;
    }
    GF_WriteLog(QStringLiteral("TFmain.FormCreate] use NEW API CLIPBOARD "), false);
    connect(m_clipboard, &platform::Clipboard::changed, this, &TClipboardMirror::WMClipboardUpdate);
    connect(m_clipboard, &platform::Clipboard::contentRead, this,
            &TClipboardMirror::ClipboardContentRead);
    connect(m_clipboard, &platform::Clipboard::readGivenUp, this,
            &TClipboardMirror::ClipboardReadGivenUp);
}

// The flag is read anew at each call. Callers check it before the read and again after each
// asynchronous step, because sharing can be switched off in between.
bool TClipboardMirror::SharingIsOn()
{
    if (!GV_ShareClipboard)
        GF_WriteLog(kUpdateTag + QStringLiteral(" sharing is off"), false);
    return GV_ShareClipboard;
}

void TClipboardMirror::WMClipboardUpdate()
{
    try {
        // An older list still being described is of no use now.
        m_describer.withdraw();
        // The content is read only while it may be sent; the rest follows once it is there.
        if (m_clipboard && SharingIsOn())
            m_clipboard->read();
    } catch (...) {
        GF_WriteLog(kUpdateTag + QStringLiteral(" EX ") + frame::currentExceptionText(), true);
    }
}

void TClipboardMirror::ClipboardContentRead()
{
    try {
        // Sharing may have been switched off while the content was read.
        if (!SharingIsOn())
            return;
        // Content that carries the remote marker is not sent back to the master.
        if (m_clipboard->hasRemoteMarker()) {
            GF_WriteLog(kUpdateTag + QStringLiteral(" the remote side's text"), false);
            return;
        }
        // This applies only under a debugger when no master pid is known yet; the pid is then
        // taken from the ini file so a master can be reached.
        if (GF_IsUnderDebugger() && GV_FatherPID == 0)
            ReadDevMasterPid();
        // A new local file list replaces the one an agent may be pasting, so every agent is told
        // to stop before the change goes out.
        if (m_clipboard->hasFileList() && GF_IsClipAgentConnected(m_registry)) {
            GF_WriteLog(QStringLiteral(" [TFmain.WMClipboardUpdate] SendStopPasteToClipAgent "),
                        false);
            m_agents.SendStopPasteToClipAgent();
        }
        SendToRemoteClipboardEvent();
    } catch (...) {
        GF_WriteLog(kUpdateTag + QStringLiteral(" EX ") + frame::currentExceptionText(), true);
    }
}

void TClipboardMirror::ClipboardReadGivenUp(const QString &reason)
{
    try {
        GF_WriteLog(kUpdateTag +
                        QStringLiteral(" the clipboard was not read, the change is not "
                                       "sent: ") +
                        reason,
                    true);
    } catch (...) {
        // Nothing left to tell it with.
    }
}

void TClipboardMirror::ReadDevMasterPid()
{
    // The key is the session id under section "pids", with "0" as the default. For example, "4321"
    // gives GV_FatherPID 4321 and a connect, while "abc" fails toInt and leaves 0, so no connect
    // is made.
    const QString value = IniReadString(GV_AppDataFolder + QStringLiteral("ini_pid.ini"),
                                        QStringLiteral("pids"), QString::number(GV_SessionID),
                                        QStringLiteral("0"), true, platform::FileTrust::Owned);
    bool ok = false;
    const std::int32_t pid = value.toInt(&ok);
    GV_FatherPID = ok ? pid : 0;
    if (GV_FatherPID > 0)
        m_master.ConnectToMasterPipe();
}

bool TClipboardMirror::SendToRemoteClipboardEvent()
{
    if (!m_clipboard)
        return false;
    // The clipboard's sender gives up silently.
    if (!m_master.isConnected() && !m_master.ConnectToMasterPipe())
        return false;
    // A failed or refused connect ends here silently, as the comment above says;
    // ReadClipboardChange writes its own line when there is nothing to send.
    std::optional<TClipboardChange> change = ReadClipboardChange(*m_clipboard, m_sleep);
    if (!change)
        return false;
    // With files, false means only that nothing was sent yet. The lambda owns the moved change, so
    // the thread uses nothing of the main thread's, and a later change withdraws this one before
    // its message is handed on.
    if (change->files) {
        m_describer.start(
            [change = std::move(*change)](const std::stop_token &stop) {
                return WriteClipboardMessage(change, stop);
            },
            [this](QByteArray message) { ClipboardFilesDescribed(std::move(message)); });
        return false;
    }
    // Text alone needs no file-system access, so it is written on the main thread with no stop
    // token.
    std::optional<QByteArray> message = WriteClipboardMessage(*change);
    return message && SendClipboardMessage(std::move(*message));
}

void TClipboardMirror::ClipboardFilesDescribed(QByteArray message)
{
    try {
        // Sharing may have been switched off while the files were described.
        if (SharingIsOn())
            SendClipboardMessage(std::move(message));
    } catch (...) {
        GF_WriteLog(kSendTag + QStringLiteral("  EX ") + frame::currentExceptionText(), false);
    }
}

bool TClipboardMirror::SendClipboardMessage(QByteArray message)
{
    // Sending fails as building did: the routine's one debug line.
    const frame::LogText failed{kSendTag + QStringLiteral("  EX "), false};
    // An empty first text and the same debug line for both failures, so only a failure is logged.
    return m_master.sendWritten({QString(), failed, failed}, std::move(message)).sent;
}

void TClipboardMirror::SetClip(const QString &text)
{
    if (text.isEmpty() || !m_clipboard)
        return;
    QString error;
    if (!m_clipboard->setRemoteText(text, &error))
        GF_WriteLog(QStringLiteral("[TFmain.CPipeRemoteDataIn] SETCLIP  EX ") + error, true);
}

void TClipboardMirror::b_ClipboardStopClick(const TFileQueue &queue)
{
    QStringList files;
    QString peer;
    // Every queued item on the clipboard is aborted, but the peer is the one of the last such
    // item. For example, items A (peer P1) and B (peer P2) give files [A, B] with peer P2.
    for (const TFileInQueue &item : queue.snapshot()) {
        if (item.OnClipboard()) {
            files += item.Id();
            peer = item.Control();
        }
    }
    if (files.isEmpty())
        return;
    GF_WriteLog(QStringLiteral("[TFmain.b_ClipboardStopClick] SendStopPasteToClipAgent "), false);
    m_agents.SendStopPasteToClipAgent();
    SendToRemoteStopClipboard(files, peer);
}

bool TClipboardMirror::SendToRemoteStopClipboard(const QStringList &Listfiles,
                                                 const QString &PeerID)
{
    const QString tag = QStringLiteral("[TFmain.SendToRemoteStopClipboard]");
    // The message reads {"command":"ABORTCLIP","peer":PeerID,"Files":[{"id":...},...]}, and the
    // result is whether it was sent.
    return m_master
        .send(frame::SenderLines::standard(tag, QStringLiteral(" EX: ")),
              [&](platform::JsonWriter &writer) {
                  writer.add(QStringLiteral("command"), QStringLiteral("ABORTCLIP"));
                  writer.add(QStringLiteral("peer"), PeerID);
                  writer.beginArray(QStringLiteral("Files"));
                  for (const QString &id : Listfiles) {
                      writer.beginObject();
                      writer.add(QStringLiteral("id"), id);
                      writer.endObject();
                  }
                  writer.endArray();
              })
        .sent;
}

} // namespace transfermon
