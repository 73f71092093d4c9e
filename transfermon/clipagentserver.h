#pragma once
// PipeServCA: the pipe "transfermoncb<pid>" on which the clipboard agents that the monitor
// starts identify themselves, fetch the remote clipboard's file list, report where the user
// pasted it and hear when files arrive or pasting must stop.
//
// Only processes of the monitor's own user in its own session are served: every connection is
// checked from the kernel's peer credentials where the pipe accepts it, and a refused one is
// closed at once. The first refusal of a user gets an error line; further ones are counted and
// told in one line per interval, so a flood of connections cannot fill the log. Another process may
// hold the pipe's name (abstract names have no owner): then no agent is started, and the monitor
// tries to listen again when the next one is to start. The agent's messages are whole JSON
// objects framed per connection (two in one arrival, or one in two, both work; a message that
// never ends is dropped with a line when the next arrival starts a message; an object of more
// than 1 MiB drops the connection). A connection must have said who it is (IAMTHIS) before its
// other messages are heard. Each refused message gets an error line, and a connection whose
// messages are refused kRefusalRun times in a row is dropped. Messages to the agents end with
// CR LF.
//
// Main thread: the pipe raises its events there, and the registry and the file list it shares
// with the rest of the monitor are main-thread data. No exception leaves a handler.

#include "platform/ipc/jsonobjectframer.h"
#include "platform/ipc/localpipe.h"
#include "transfermon/clipagentregistry.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace frame {
class MasterLink;
}
namespace platform {
class JsonValue;
}

namespace transfermon {

class TFileClipBoardReceived;

class TClipAgentServer : public QObject
{
    Q_OBJECT
public:
    // Whether a connecting process may be served.
    using PeerCheck = platform::PipeServer::PeerCheck;
    // The monitor's own effective user and audit session.
    static PeerCheck SameUserAndSession();

    // registry and files are the monitor's (GV_ConnectedIdOnPipe, GV_FileClipBoardReceived);
    // master carries RECLFI on.
    TClipAgentServer(frame::MasterLink &master, TConnectedIdsOnPipe &registry,
                     std::unique_ptr<TFileClipBoardReceived> &files,
                     PeerCheck peerCheck = SameUserAndSession(), QObject *parent = nullptr);

    static constexpr int kRefusalRun = 20;

    // "transfermoncb" + pid.
    static QString pipeNameFor(std::int64_t pid);
    // Starts listening; false after an error line.
    bool Listen(std::int64_t pid);
    // Whether an agent started now would find this monitor on the pipe: 0 when it listens (again,
    // after it could not before), else an errno value telling why not after an error line.
    int ReadyForAgents();
    // Stops listening for good; connections that are open stay.
    void Close();
    platform::PipeServer &pipe() { return PipeServCA; }

    // "WHOAREYOU" to one connection.
    void SendWhoAreYou(int idConn);
    // "ENDFILE" for idfile to the first connection registered for idPeer.
    void SendReceivedClipboardFile(const QString &idPeer, const QString &idfile);
    // "CLOSE" to every clipboard agent, the last registered first; a failed send does not stop
    // the others.
    void SendStopPasteToClipAgent();
    // "CLOSE" to the first connection registered for idPeer, whatever its name.
    void SendStopPasteToClipAgent(const QString &idPeer);
    // "RECLFI" to the master: where the agent of idPeer pasted a file.
    bool SendToRemoteStartReceiveFileInClip(const QString &FileName, const QString &idPeer,
                                            std::int64_t FileSize);

private:
    struct Connection
    {
        platform::JsonObjectFramer framer;
        int refusedInRow = 0;
    };

    // Listens on the pipe of m_pid; 0, or the errno value after tag's error line.
    int ListenNow(const QString &tag, const QString &failed);
    void PipeServCAConnected(int id);
    void PipeServCARefused(int id, const std::optional<platform::PeerCredentials> &peer);
    void PipeServCARefusalsCounted(const platform::PipeServer::RefusalCount &count);
    void PipeServCADataIn(int id, const QString &text);
    void PipeServCADisconnected(int id);
    void HandleMessage(int id, const QString &text);
    // Writes why a message of the connection is refused; a run of them drops the connection.
    void Refuse(int id, const QString &line);
    void InfoClprd(int id, const QString &command);
    void IAmThis(int id, const platform::JsonValue &root);
    void RecLfi(int id, const platform::JsonValue &root);
    void EndFile(int id, const platform::JsonValue &root);
    // Whether the connection said who it is; otherwise the command is refused.
    bool Registered(int id, const QString &command);
    bool Send(int id, const QString &text, QString *error);
    // The first connection registered for idPeer; -1, after tag's debug line, when there is
    // none or no connection at all.
    std::int32_t PeerConnection(const QString &tag, const QString &idPeer) const;

    frame::MasterLink &m_master;
    TConnectedIdsOnPipe &m_registry;
    std::unique_ptr<TFileClipBoardReceived> &m_files;
    platform::PipeServer PipeServCA;
    QHash<int, std::shared_ptr<Connection>> m_connections;
    std::int64_t m_pid = 0;
    bool m_wanted = false; // listening from Listen() to Close()
};

} // namespace transfermon
