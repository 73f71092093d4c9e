/*
 * Serves the clipboard agents' pipe. TClipAgentServer listens on a name built from a process id
 * and sends WHOAREYOU to each new client. It frames each client's text into JSON objects and
 * dispatches INFOCLPRD, IAMTHIS, RECLFI and ENDFILE. A client has to register with IAMTHIS before
 * the other commands are honoured; the entry goes into the registry passed in, and the file-list
 * pointer is read on each use because it may be null. A client is disconnected after an
 * overflowing message or after kRefusalRun refusals in a row. The Send methods find a peer's
 * connection in the registry, and RECLFI requests go on to the master link.
 */
#include "transfermon/clipagentserver.h"

#include "foundation/writelog.h"
#include "frame/exceptiontext.h"
#include "frame/masterlink.h"
#include "platform/ipc/sharedmemory.h"
#include "platform/system/json.h"
#include "platform/system/processinfo.h"
#include "platform/system/utf8.h"
#include "transfermon/clipagentmessages.h"
#include "transfermon/clipfilelist.h"
#include "transfermon/commands.h"
#include "transfermon/filetext.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace transfermon {

namespace {

// These tags open each log line and name the routine that wrote it.
const QString kConnectedTag = QStringLiteral("[TFmain.PipeServCAConnected]");
const QString kDataInTag = QStringLiteral("[TFmain.PipeServCADataIn]");
const QString kStopTag = QStringLiteral("[TFmain.SendStopPasteToClipAgent]");
const QString kEndFileTag = QStringLiteral("[TFmain.SendReceivedClipboardFile]");
const QString kPipeTag = QStringLiteral("[TFmain.PipeServCA]");

void Debug(const QString &text)
{
    GF_WriteLog(text, false);
}

void Error(const QString &text)
{
    GF_WriteLog(text, true);
}

// Whether connection id registered, for any peer or (peer given) for that one.
bool HasEntry(const TConnectedIdsOnPipe &ids, int id, const QString &peer = QString())
{
    // A null peer (the default) matches any peer, whereas an empty but non-null peer matches only
    // entries whose idRemote is empty.
    return std::any_of(ids.begin(), ids.end(), [&](const TConnectedIdOnPipe &entry) {
        return entry.idConnection == id && (peer.isNull() || entry.idRemote == peer);
    });
}

} // namespace

TClipAgentServer::PeerCheck TClipAgentServer::SameUserAndSession()
{
    // The effective uid and the session are captured when this is called, and every later peer is
    // compared with those values.
    const uid_t user = ::geteuid();
    const std::uint32_t session = platform::sessionIdOf(platform::currentProcessId());
    return [user, session](const platform::PeerCredentials &peer) {
        // Both must match, so a process of the same user in another session is refused.
        return peer.uid == user && platform::sessionIdOf(peer.pid) == session;
    };
}

TClipAgentServer::TClipAgentServer(frame::MasterLink &master, TConnectedIdsOnPipe &registry,
                                   std::unique_ptr<TFileClipBoardReceived> &files,
                                   PeerCheck peerCheck, QObject *parent)
    : QObject(parent)
    , m_master(master)
    , m_registry(registry)
    , m_files(files)
    , PipeServCA(this)
{
    // Arrivals as they come: the agents' messages are framed as JSON objects here.
    PipeServCA.setEol(QString());
    // The check is installed in the constructor, before Listen can open the pipe.
    PipeServCA.setPeerCheck(std::move(peerCheck));
    connect(&PipeServCA, &platform::PipeServer::clientConnected, this,
            &TClipAgentServer::PipeServCAConnected);
    connect(&PipeServCA, &platform::PipeServer::clientRefused, this,
            &TClipAgentServer::PipeServCARefused);
    connect(&PipeServCA, &platform::PipeServer::refusalsCounted, this,
            &TClipAgentServer::PipeServCARefusalsCounted);
    // The trailing bool of dataIn is ignored. The bytes are decoded as UTF-8 and go to the framer
    // held in the connection's entry, so framing state carries over from one call to the next.
    connect(&PipeServCA, &platform::PipeServer::dataIn, this,
            [this](int id, const QByteArray &bytes, bool) {
                PipeServCADataIn(id, platform::decodeUtf8(bytes));
            });
    connect(&PipeServCA, &platform::PipeServer::clientDisconnected, this,
            &TClipAgentServer::PipeServCADisconnected);
    connect(&PipeServCA, &platform::PipeServer::clientDropped, this,
            [](int id, const QString &reason) {
                Error(kPipeTag + QStringLiteral(" client ") + QString::number(id) +
                      QStringLiteral(" disconnected: ") + reason);
            });
    connect(&PipeServCA, &platform::PipeServer::acceptStalled, this,
            [](const QString &reason) { Error(kPipeTag + QLatin1Char(' ') + reason); });
}

QString TClipAgentServer::pipeNameFor(std::int64_t pid)
{
    // For example, pid 4242 gives "transfermoncb4242".
    return QStringLiteral("transfermoncb") + QString::number(pid);
}

bool TClipAgentServer::Listen(std::int64_t pid)
{
    m_pid = pid;
    // Records that listening is wanted, so ReadyForAgents retries after a failure here; Close
    // clears the flag.
    m_wanted = true;
    return ListenNow(QStringLiteral("[TFmain.FormCreate] PipeServCA"), QString()) == 0;
}

// Returns 0 when already listening, ESHUTDOWN after Close, and otherwise the result of a new
// attempt to listen.
int TClipAgentServer::ReadyForAgents()
{
    if (PipeServCA.isListening())
        return 0;
    if (!m_wanted)
        return ESHUTDOWN;
    // Whoever held the name may have let it go.
    return ListenNow(kPipeTag, QStringLiteral(": no clipboard agent is started"));
}

int TClipAgentServer::ListenNow(const QString &tag, const QString &failed)
{
    QString error;
    int code = 0;
    if (PipeServCA.listen(pipeNameFor(m_pid), &error, &code))
        return 0;
    Error(tag + QLatin1Char(' ') + pipeNameFor(m_pid) + QStringLiteral(" listen EX: ") + error +
          failed);
    // A failure that carries no code still returns EADDRNOTAVAIL, so 0 means only that listening
    // succeeded.
    return code != 0 ? code : EADDRNOTAVAIL;
}

void TClipAgentServer::Close()
{
    // Cleared before closing, so a later ReadyForAgents does not reopen the pipe.
    m_wanted = false;
    PipeServCA.close();
}

void TClipAgentServer::PipeServCAConnected(int id)
{
    try {
        // Each connection starts with fresh framing and a refusal count of zero; insert replaces
        // any entry left under the same id.
        m_connections.insert(id, std::make_shared<Connection>());
        Debug(kConnectedTag + QStringLiteral(" Client connected ") + QString::number(id));
        SendWhoAreYou(id);
    } catch (...) {
        // If anything here throws, the client is disconnected rather than kept without state.
        PipeServCA.disconnectClient(id);
        Error(kConnectedTag + QStringLiteral(" EX ") + frame::currentExceptionText());
    }
}

void TClipAgentServer::PipeServCARefused(int id,
                                         const std::optional<platform::PeerCredentials> &peer)
{
    // Without credentials there is no pid or uid to print, so only the refusal is logged.
    if (!peer) {
        Error(kConnectedTag + QStringLiteral(" client refused: peer credentials unreadable"));
        return;
    }
    Error(kConnectedTag + QStringLiteral(" client ") + QString::number(id) +
          QStringLiteral(" process ") + QString::number(peer->pid) + QStringLiteral(" of user ") +
          QString::number(peer->uid) +
          QStringLiteral(" is not of this user and session: disconnected"));
}

void TClipAgentServer::PipeServCARefusalsCounted(const platform::PipeServer::RefusalCount &count)
{
    // uid is optional: when present, the line names the user; when absent, it says the credentials
    // could not be read.
    const QString whose = count.uid ? QStringLiteral(" of user ") + QString::number(*count.uid)
                                    : QStringLiteral(" whose peer credentials are unreadable");
    Error(kConnectedTag + QLatin1Char(' ') + QString::number(count.refused) +
          QStringLiteral(" more clients") + whose + QStringLiteral(" refused since ") +
          count.since.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")));
}

void TClipAgentServer::PipeServCADataIn(int id, const QString &text)
{
    // value gives null for an id with no entry, for example one already disconnected, so late data
    // is dropped.
    const std::shared_ptr<Connection> connection = m_connections.value(id);
    if (!connection || text.isEmpty())
        return;
    const platform::JsonObjectFramer::Result framed = connection->framer.feed(text);
    const QString client = kDataInTag + QStringLiteral(" client ") + QString::number(id);
    if (!framed.dropped.isEmpty())
        Refuse(id, client + QStringLiteral(" sent a message that never ended, dropped: ") +
                       framed.dropped);
    for (const QString &garbage : framed.garbage) {
        // Refuse may have disconnected the client, so nothing more is handled for it.
        if (!PipeServCA.hasConnection(id))
            return;
        Refuse(id,
               client + QStringLiteral(" sent text that is no JSON object, ignored: ") + garbage);
    }
    for (const QString &message : framed.objects) {
        if (!PipeServCA.hasConnection(id))
            return; // closed: what followed goes with it
        // A message that adds no refusal resets the run, so only consecutive refusals count; with
        // a run length of 3, bad, bad, good, bad would leave the count at 1.
        const int refused = connection->refusedInRow;
        HandleMessage(id, message);
        if (connection->refusedInRow == refused)
            connection->refusedInRow = 0;
    }
    // Complete objects that came before the overflow are still handled. The entry is removed
    // before disconnecting, so any data that arrives later is ignored.
    if (framed.overflow && PipeServCA.hasConnection(id)) {
        Error(client + QStringLiteral(" sent a message of more than ") +
              QString::number(platform::JsonObjectFramer::kDefaultCap) +
              QStringLiteral(" characters: disconnected"));
        m_connections.remove(id);
        PipeServCA.disconnectClient(id);
    }
}

void TClipAgentServer::Refuse(int id, const QString &line)
{
    Error(line);
    const std::shared_ptr<Connection> connection = m_connections.value(id);
    // For an unknown connection the line is only logged. Otherwise the count grows, and reaching
    // kRefusalRun disconnects the client.
    if (!connection || ++connection->refusedInRow < kRefusalRun)
        return;
    // Past this, its lines would only fill the log.
    Error(kDataInTag + QStringLiteral(" client ") + QString::number(id) + QStringLiteral(": ") +
          QString::number(kRefusalRun) +
          QStringLiteral(" messages refused in a row, disconnected"));
    // The entry is removed first, so PipeServCADataIn ignores anything that still arrives for this
    // id.
    m_connections.remove(id);
    PipeServCA.disconnectClient(id);
}

void TClipAgentServer::PipeServCADisconnected(int id)
{
    Debug(QStringLiteral("[TFmain.PipeServCADisconnected] Client disconnected ") +
          QString::number(id));
    m_connections.remove(id);
    // Every registry entry of the id goes, including duplicates left by repeated IAMTHIS messages.
    GF_RemoveAllClientConnections(m_registry, id);
}

void TClipAgentServer::HandleMessage(int id, const QString &text)
{
    try {
        Debug(kDataInTag + QLatin1Char(' '));
        platform::JsonReader message;
        QString error;
        if (!message.parse(text, &error)) {
            Refuse(id, kDataInTag + QStringLiteral(" client ") + QString::number(id) +
                           QStringLiteral(" EX ") + error);
            return;
        }
        const platform::JsonValue root = message.root();
        const platform::JsonValue command = root.member("command");
        // A message without a command is skipped silently and does not count as a refusal.
        if (!command)
            return;
        const QString name = command.text();
        // An unknown command falls through with no reply and no refusal, so it resets the refusal
        // run.
        if (name == QStringLiteral("INFOCLPRD"))
            InfoClprd(id, name);
        else if (name == QStringLiteral("IAMTHIS"))
            IAmThis(id, root);
        else if (name == QStringLiteral("RECLFI"))
            RecLfi(id, root);
        else if (name == QStringLiteral("ENDFILE"))
            EndFile(id, root);
    } catch (...) {
        Error(kDataInTag + QStringLiteral(" EX ") + frame::currentExceptionText());
    }
}

bool TClipAgentServer::Registered(int id, const QString &command)
{
    // Any entry for the connection counts, whichever peer it registered.
    if (HasEntry(m_registry, id))
        return true;
    Refuse(id, kDataInTag + QLatin1Char(' ') + command + QStringLiteral(" from client ") +
                   QString::number(id) + QStringLiteral(", which has not said who it is: ignored"));
    return false;
}

void TClipAgentServer::InfoClprd(int id, const QString &command)
{
    // Without a file list nothing is sent and nothing is logged. The reply repeats the command's
    // own name.
    if (!Registered(id, command) || !m_files)
        return;
    Debug(kDataInTag + QStringLiteral(" Send "));
    QString error;
    if (!Send(id, BuildInfoClprd(command, *m_files), &error))
        Error(kDataInTag + QStringLiteral(" Send EX ") + error);
}

void TClipAgentServer::IAmThis(int id, const platform::JsonValue &root)
{
    const auto [peerMember, appMember] = root.members({"PeerID", "App"});
    const QString peer = ReadText(peerMember);
    const QString app = ReadText(appMember);
    // A missing or empty PeerID or App drops the client at once instead of counting a refusal.
    if (peer.isEmpty() || app.isEmpty()) {
        Debug(kDataInTag + QStringLiteral(" MSG error, close connection "));
        PipeServCA.disconnectClient(id);
        return;
    }
    Debug(kDataInTag + QStringLiteral(" GC_PCOMM_IAMTHIS add ") + app + QStringLiteral(" -> ") +
          peer + QLatin1Char('|') + QString::number(id));
    // A repeated IAMTHIS from the same connection appends another entry.
    if (!GF_AddNewClientConnected(m_registry, peer, id, app)) {
        Debug(kDataInTag + QStringLiteral(" error to add "));
        return;
    }
    // Without a file list the registration is undone and the client dropped, before any reply is
    // attempted.
    if (!m_files) {
        Error(kDataInTag + QStringLiteral(" GV_FileClipBoardReceived NILL disconnect utility "));
        GF_RemoveClientConnection(m_registry, id);
        PipeServCA.disconnectClient(id);
        return;
    }
    // Processes that announce another name stay registered but receive no file list.
    if (app != QStringView(kClipAgentApp))
        return;
    QString error;
    // A throw from building the reply and a failed write end the same way: the registration is
    // undone and the client disconnected.
    try {
        const QString reply = BuildInfoClprd(QStringLiteral("INFOCLPRD"), *m_files);
        Debug(kDataInTag + QStringLiteral(" Send responce ") + reply);
        if (Send(id, reply, &error))
            return;
    } catch (...) {
        error = frame::currentExceptionText();
    }
    Error(kDataInTag + QStringLiteral(" Send responce EX ") + error);
    GF_RemoveClientConnection(m_registry, id);
    PipeServCA.disconnectClient(id);
}

void TClipAgentServer::RecLfi(int id, const platform::JsonValue &root)
{
    const platform::JsonValue file = root.member("file");
    // A message without a file object returns before the registration check, so it counts as no
    // refusal.
    if (!file || !Registered(id, QStringLiteral("RECLFI")))
        return;
    const auto [peerMember, pathMember, sizeMember] =
        file.members({"PeerID", "completepath", "size"});
    const QString peer = ReadText(peerMember);
    // Escapes are resolved by the reader; a path the agent sent with doubled backslashes
    // still arrives with single ones.
    const QString path = GF_CollapseBackslashes(ReadText(pathMember));
    const std::int64_t size = ReadInt64(sizeMember);
    // A missing path or peer ends quietly, without a refusal.
    if (path.isEmpty() || peer.isEmpty())
        return;
    // The connection must itself have registered this peer; a peer registered only by another
    // connection is refused.
    if (!HasEntry(m_registry, id, peer)) {
        Refuse(id, kDataInTag + QStringLiteral(" RECLFI from client ") + QString::number(id) +
                       QStringLiteral(" for peer ") + peer +
                       QStringLiteral(", which it did not register: ignored"));
        return;
    }
    Debug(kDataInTag + QStringLiteral(" SendToRemoteStartReceiveFileInClip ") + peer +
          QStringLiteral(" -> ") + path);
    SendToRemoteStartReceiveFileInClip(path, peer, size);
}

void TClipAgentServer::EndFile(int id, const platform::JsonValue &root)
{
    if (!Registered(id, QStringLiteral("ENDFILE")))
        return;
    const auto [nameMember, sizeMember] = root.members({"file", "size"});
    const QString name = ReadText(nameMember);
    // The name is checked before it reaches TouchSharedMemory, and an invalid name counts as a
    // refusal.
    if (!platform::IsValidSharedMemoryName(name)) {
        Refuse(id,
               kDataInTag + QStringLiteral(" ENDFILE with an invalid shared memory name: ") + name);
        return;
    }
    QString error;
    if (!platform::TouchSharedMemory(name, ReadInt64(sizeMember), &error))
        Refuse(id, kDataInTag + QStringLiteral(" hMapFile EX ") + error);
}

bool TClipAgentServer::Send(int id, const QString &text, QString *error)
{
    // Each message ends in CR LF and goes out as UTF-8.
    return PipeServCA.write(id, (text + QStringLiteral("\r\n")).toUtf8(), error);
}

void TClipAgentServer::SendWhoAreYou(int idConn)
{
    // With no client connected, nothing is written.
    if (PipeServCA.connectionCount() == 0) {
        Debug(QStringLiteral("[TFmain.SendWhoAreYou] Pipe not connected "));
        return;
    }
    QString error;
    if (!Send(idConn, BuildAgentCommand(QStringLiteral("WHOAREYOU")), &error))
        Error(QStringLiteral("[TFmain.SendWhoAreYou] EX: ") + error);
}

std::int32_t TClipAgentServer::PeerConnection(const QString &tag, const QString &idPeer) const
{
    // Returns -1 both when no client is connected and when the peer is unregistered. When several
    // entries share the peer, the first registered one wins.
    if (PipeServCA.connectionCount() == 0) {
        Debug(tag + QStringLiteral(" Pipe not connected "));
        return -1;
    }
    const std::int32_t connection = GF_FindClientConnection(m_registry, idPeer);
    if (connection == -1)
        Debug(tag + QStringLiteral(" Client not connected ") + idPeer);
    return connection;
}

void TClipAgentServer::SendReceivedClipboardFile(const QString &idPeer, const QString &idfile)
{
    Debug(kEndFileTag + QStringLiteral(" Pipe connections count ") +
          QString::number(PipeServCA.connectionCount()));
    const std::int32_t connection = PeerConnection(kEndFileTag, idPeer);
    if (connection == -1)
        return;
    Debug(kEndFileTag + QStringLiteral(" send clipboard to id <") + QString::number(connection) +
          QStringLiteral("> "));
    QString error;
    if (!Send(connection, BuildEndFile(idfile), &error))
        Debug(kEndFileTag + QStringLiteral(" EX: ") + error);
}

void TClipAgentServer::SendStopPasteToClipAgent()
{
    // An empty registry sends nothing. The CLOSE text is built once and reused for every target.
    if (m_registry.empty())
        return;
    const QString close = BuildAgentCommand(QStringLiteral("CLOSE"));
    // Taken first: the registry is the agents' as they stand now.
    QList<std::int32_t> targets;
    // Walking from the newest entry, later registrations receive CLOSE first, and an agent
    // registered twice receives it twice.
    for (auto entry = m_registry.rbegin(); entry != m_registry.rend(); ++entry) {
        if (entry->App == QStringView(kClipAgentApp))
            targets += entry->idConnection;
    }
    for (const std::int32_t connection : targets) {
        QString error;
        // A failed write is logged, and the remaining agents still receive theirs.
        if (!Send(connection, close, &error))
            Error(kStopTag + QStringLiteral(" SendLine EX: ") + error);
    }
}

void TClipAgentServer::SendStopPasteToClipAgent(const QString &idPeer)
{
    // Only the first connection registered for the peer is closed.
    const std::int32_t connection = PeerConnection(kStopTag, idPeer);
    if (connection == -1)
        return;
    QString error;
    if (!Send(connection, BuildAgentCommand(QStringLiteral("CLOSE")), &error))
        Error(kStopTag + QStringLiteral(" EX: ") + error);
}

bool TClipAgentServer::SendToRemoteStartReceiveFileInClip(const QString &FileName,
                                                          const QString &idPeer,
                                                          std::int64_t FileSize)
{
    const QString tag = QStringLiteral("[TFmain.SendToRemoteStartReceiveFileInClip]");
    // Returns whether the master link reports the message as sent. The lambda adds the members in
    // order, with the size as decimal text; for example, 2048 bytes give filesize "2048".
    return m_master
        .send(frame::SenderLines::standard(tag, QStringLiteral(" EX: ")),
              [&](platform::JsonWriter &writer) {
                  writer.add(QStringLiteral("command"), QStringLiteral("RECLFI"));
                  writer.add(QStringLiteral("peer"), idPeer);
                  writer.add(QStringLiteral("completepath"), FileName);
                  writer.add(QStringLiteral("filesize"), QString::number(FileSize));
              })
        .sent;
}

} // namespace transfermon
