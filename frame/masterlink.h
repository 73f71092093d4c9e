#pragma once
// The program's link to the master over the master pipe "clientremotepipeipworks<pid>": one
// connection attempt at a time (no reconnection loop), the server check and the WHOIAM
// announcement on every connection, the sending rule of every sender, and the reassembly of
// received text into lines, each parsed from its bytes as one JSON object and handed on by its
// "command", until the program begins to end (AppClosing): a command that ends it is the last
// one handled.
//
// Written once for every program; a MasterLinkConfig gives the program's clienttype, connected
// test and log texts. The link lives on the main thread, where the pipe raises its events and
// where commandReceived is emitted; its slots must not throw (a throw is caught and logged as a
// failed line). The link owns its pipe client.

#include "platform/ipc/localpipe.h"
#include "platform/system/json.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace frame {

// One log line: its text (empty: no line) and its kind.
struct LogText
{
    QString text;
    bool error = false;
};

struct MasterLinkConfig
{
    // "clienttype" of WHOIAM: "CLIXFR", "INBOX", "CLICHAT", "CLIPIPE".
    QString clientType;
    // The master's process id: names the pipe and must own its server.
    const std::int32_t *masterPid = nullptr;
    // Whether a negative pid is tried like any other (only 0 is refused then).
    bool tryNegativePid = false;
    // The connected test of the senders: GV_IsMasterPipeConnected (set by the connected and
    // disconnected events), or else the pipe's own connection state.
    bool useConnectedFlag = true;

    LogText noPid;           // pid refused
    LogText tryingToConnect; // before each attempt
    LogText connectedLine;   // attempt succeeded
    // Attempt failed; "{pipe}" stands for the pipe's name, the error's text follows.
    LogText connectFailed;
    // Tag of the connected event: the refused-server line and the handshake failure.
    QString connectedTag;
    bool logHandshakeFailure = true;
    // A received line that cannot be parsed or handled; the error's text follows.
    LogText dataInFailure;

    // What the programs share: the pid in GV_FatherPID, the connected flag, the
    // "[TFMain.ConnectToMasterPipe]" debug lines, and the tags of the pipe component's event
    // handlers, "[TFmain." + component + "Connected]" and "[TFmain." + component + "DataIn]",
    // the latter followed by " EX " in the debug line of a data-in failure.
    static MasterLinkConfig forComponent(const QString &clientType, const QString &component);
    // transfermon's values: "CLIXFR", component "CPipeRemote".
    static MasterLinkConfig transfermon();
};

// The log lines of one sender; empty texts write nothing.
struct SenderLines
{
    QString notConnected; // an error line, written as is
    LogText buildFailure; // building the message threw; the error's text follows
    // The pipe refused the line; the reason follows. Left empty where the sender's caller
    // writes a line of its own for a failed send, from the result of send.
    LogText sendFailure;

    // tag + " MasterPipe not connected ", and tag + failure (" EX " unless given) for both
    // failures (error lines).
    static SenderLines standard(const QString &tag,
                                const QString &failure = QStringLiteral(" EX "));
};

// What became of one message. Not connected and a failed build are the sender's own lines;
// when the pipe refused the line, its reason is here too, for a caller that logs a failed send
// under its own name.
struct [[nodiscard]] SendResult
{
    bool sent = false;
    std::optional<QString> refusal; // the pipe refused the line: why

    explicit operator bool() const { return sent; }
};

// The server check of every connection: the pipe's server must be the master. An unknown
// server (credentials that could not be read) is refused.
bool IsMasterServer(std::optional<qint64> serverPid, std::int32_t masterPid);

class MasterLink : public QObject
{
    Q_OBJECT
public:
    using Builder = std::function<void(platform::JsonWriter &writer)>;

    explicit MasterLink(MasterLinkConfig config, QObject *parent = nullptr);
    ~MasterLink() override;

    // One attempt; true once the server was accepted and WHOIAM sent.
    bool ConnectToMasterPipe();
    bool isConnected() const;
    static QString pipeNameFor(std::int32_t pid);

    // The sending rule. build adds the message's members, "command" first; the root object is
    // opened and closed around it. Connects once when needed; not sent, with the sender's line,
    // when still not connected, when building throws, or when the pipe refuses the line, which
    // also marks the link disconnected so that the next sender reconnects and announces itself
    // first; the refusal's reason goes to the caller. Sent when the line was handed to the pipe.
    SendResult send(const SenderLines &lines, const Builder &build);
    SendResult send(const QString &senderTag, const Builder &build);
    // The same rule for a message written beforehand (on another thread, say): the whole object
    // as a JsonWriter wrote it, in UTF-8. The line end is added to it in place, so that a long
    // message is not copied once more.
    SendResult sendWritten(const SenderLines &lines, QByteArray message);

    platform::PipeClient &pipe() { return m_pipe; }

public Q_SLOTS:
    // The pipe's data event: a piece of text as its UTF-8 bytes, and whether it ends a line.
    // Once the program is ending (AppClosing), nothing more is handled.
    void dataIn(const QByteArray &text, bool eol);

Q_SIGNALS:
    // One received line with a "command" member (compared by the receiver, case-sensitively).
    void commandReceived(const QString &command, const platform::JsonReader &message);

private:
    void onConnected();
    void onDisconnected();
    void setConnected(bool connected);
    void markDisconnected();
    void handleLine(QByteArrayView line);
    // Connects once when needed; false, with the sender's line, when still not connected.
    bool readyToSend(const SenderLines &lines);
    // The line's UTF-8 bytes, its line end added, to the pipe.
    SendResult sendLine(const SenderLines &lines, QByteArray line);
    std::int32_t masterPid() const;

    const MasterLinkConfig m_config;
    platform::PipeClient m_pipe;
    QByteArray m_inBoundText;
    bool m_connected = false;
    bool m_connectEventRan = false;
    bool m_accepted = false;
};

} // namespace frame
