#pragma once
// The monitor's side of the local clipboard: every change the user makes is sent to the master
// (its text, its copied files) while sharing is on, except the changes that carry the remote
// marker, which the monitor made itself with the remote side's text (SETCLIP). A change to a
// file list first tells the clipboard agents to stop; its files are described away from the main
// thread (clipboarddescriber.h) and its message goes once they are, unless a newer change came
// meanwhile (the master never hears of an older list after a newer change) or sharing was
// switched off. A change whose content could not be read (its owner did not answer in time) is
// given up with an error line. The stop button ends every clipboard transfer: the agents hear
// CLOSE and the master ABORTCLIP.
//
// Works without a clipboard too (no GUI application): then nothing is mirrored or set. Main
// thread, where the clipboard raises its changes.

#include "transfermon/clipagentregistry.h"
#include "transfermon/clipboardchange.h"
#include "transfermon/clipboarddescriber.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace frame {
class MasterLink;
}
namespace platform {
class Clipboard;
}

namespace transfermon {

class TClipAgentServer;
class TFileQueue;

class TClipboardMirror : public QObject
{
    Q_OBJECT
public:
    // clipboard may be null; it must outlive the mirror, as must the others. runOnMain hands
    // the described files' message to this thread.
    TClipboardMirror(platform::Clipboard *clipboard, frame::MasterLink &master,
                     TClipAgentServer &agents, const TConnectedIdsOnPipe &registry,
                     SleepFunction sleep = SleepOnThisThread,
                     TClipboardDescriber::TMainThreadRunner runOnMain = &GF_RunOnMainThread,
                     QObject *parent = nullptr);

    // One change of the clipboard: its content is read, and handled once it is there.
    void WMClipboardUpdate();
    // Sends the clipboard's text and files; true when a line went to the master now. Files are
    // described first, and their line goes later.
    bool SendToRemoteClipboardEvent();
    // The remote side's text onto the clipboard, marked; an empty text changes nothing.
    void SetClip(const QString &text);
    // The stop button: every clipboard transfer of the queue is to stop.
    void b_ClipboardStopClick(const TFileQueue &queue);
    // "ABORTCLIP" for the files of PeerID; true when the line went to the master.
    bool SendToRemoteStopClipboard(const QStringList &Listfiles, const QString &PeerID);

private:
    // The rest of a change, with its content read.
    void ClipboardContentRead();
    void ClipboardReadGivenUp(const QString &reason);
    // The message of a change whose files were described.
    void ClipboardFilesDescribed(QByteArray message);
    bool SendClipboardMessage(QByteArray message);
    // GV_ShareClipboard, with a line when it is off.
    static bool SharingIsOn();
    // Development run mode: the master's pid from "ini_pid.ini", and a connection to it.
    void ReadDevMasterPid();

    platform::Clipboard *m_clipboard;
    frame::MasterLink &m_master;
    TClipAgentServer &m_agents;
    const TConnectedIdsOnPipe &m_registry;
    SleepFunction m_sleep;
    TClipboardDescriber m_describer;
};

} // namespace transfermon
