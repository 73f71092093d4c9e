/*
 * Keeps one pipe connection to the master. ConnectToMasterPipe names and opens the pipe,
 * onConnected checks the server's process and sends WHOIAM, and both paths end in the m_connected
 * state, mirrored into GV_IsMasterPipeConnected when configured. Every sender passes readyToSend,
 * which tries one connection, then writes one JSON line; a refused write drops the link so the
 * next sender reconnects. Incoming pieces are joined in m_inBoundText until a line end, then
 * parsed and emitted by their command.
 */
#include "frame/masterlink.h"

#include "foundation/writelog.h"
#include "frame/exceptiontext.h"
#include "frame/framevars.h"

#include <stdexcept>
#include <utility>

namespace frame {

namespace {

// The line followed by detail (an error's text); nothing when the line has no text.
void writeLine(const LogText &line, const QString &detail = {})
{
    if (!line.text.isEmpty())
        GF_WriteLog(line.text + detail, line.error);
}

} // namespace

// Only the shared lines are set; noPid and tryingToConnect stay empty and so write nothing.
// Component "CPipeRemote" gives the tag "[TFmain.CPipeRemoteConnected]".
MasterLinkConfig MasterLinkConfig::forComponent(const QString &clientType, const QString &component)
{
    MasterLinkConfig config;
    config.clientType = clientType;
    config.masterPid = &GV_FatherPID;
    config.connectedLine = {QStringLiteral("[TFMain.ConnectToMasterPipe] Connected "), false};
    config.connectFailed = {QStringLiteral("[TFMain.ConnectToMasterPipe] Pipe {pipe} connect EX: "),
                            false};
    config.connectedTag = QStringLiteral("[TFmain.") + component + QStringLiteral("Connected]");
    config.dataInFailure = {QStringLiteral("[TFmain.") + component + QStringLiteral("DataIn] EX "),
                            false};
    return config;
}

MasterLinkConfig MasterLinkConfig::transfermon()
{
    return forComponent(QStringLiteral("CLIXFR"), QStringLiteral("CPipeRemote"));
}

SenderLines SenderLines::standard(const QString &tag, const QString &failure)
{
    // Tag "[X]" gives "[X] MasterPipe not connected " and "[X] EX " for both the build and the
    // send failure.
    return {tag + QStringLiteral(" MasterPipe not connected "),
            {tag + failure, true},
            {tag + failure, true}};
}

bool IsMasterServer(std::optional<qint64> serverPid, std::int32_t masterPid)
{
    return serverPid.has_value() && *serverPid == masterPid;
}

MasterLink::MasterLink(MasterLinkConfig config, QObject *parent)
    : QObject(parent)
    , m_config(std::move(config))
    , m_pipe(this)
{
    connect(&m_pipe, &platform::PipeClient::connected, this, &MasterLink::onConnected);
    connect(&m_pipe, &platform::PipeClient::disconnected, this, &MasterLink::onDisconnected);
    connect(&m_pipe, &platform::PipeClient::dataIn, this, &MasterLink::dataIn);
}

MasterLink::~MasterLink()
{
    // Cut first so no pipe signal reaches this link's slots while it is destroyed; the shared flag
    // is cleared only if this link had set it.
    QObject::disconnect(&m_pipe, nullptr, this, nullptr);
    if (m_connected && m_config.useConnectedFlag)
        GV_IsMasterPipeConnected = false;
}

QString MasterLink::pipeNameFor(std::int32_t pid)
{
    return QStringLiteral("clientremotepipeipworks") + QString::number(pid);
}

std::int32_t MasterLink::masterPid() const
{
    // No pid pointer reads as 0, which ConnectToMasterPipe refuses.
    return m_config.masterPid != nullptr ? *m_config.masterPid : 0;
}

bool MasterLink::isConnected() const
{
    return m_config.useConnectedFlag ? m_connected : m_pipe.isConnected();
}

void MasterLink::setConnected(bool connected)
{
    m_connected = connected;
    if (m_config.useConnectedFlag)
        GV_IsMasterPipeConnected = connected;
}

bool MasterLink::ConnectToMasterPipe()
{
    const std::int32_t pid = masterPid();
    // Example: pid -5 is refused unless tryNegativePid is set; 0 is always refused.
    if (pid == 0 || (pid < 0 && !m_config.tryNegativePid)) {
        writeLine(m_config.noPid);
        return false;
    }
    writeLine(m_config.tryingToConnect);
    const QString name = pipeNameFor(pid);
    m_pipe.setPipeName(name);
    m_pipe.setEol(QStringLiteral("\r\n"));
    // Both flags are reset here and read after connectToServer: success needs onConnected to have
    // set m_accepted by the time the call returns.
    m_connectEventRan = false;
    m_accepted = false;
    QString error;
    const bool open = m_pipe.connectToServer(&error);
    if (open && m_accepted) {
        writeLine(m_config.connectedLine);
        return true;
    }
    // A refused server or a failed handshake has been logged by the connected event.
    if (!m_connectEventRan) {
        QString text = m_config.connectFailed.text;
        text.replace(QStringLiteral("{pipe}"), name);
        writeLine({text, m_config.connectFailed.error}, error);
    }
    return false;
}

void MasterLink::onConnected()
{
    // Marks the attempt as handled, so ConnectToMasterPipe writes no connectFailed line whatever
    // happens next.
    m_connectEventRan = true;
    const std::optional<qint64> server = m_pipe.serverProcessId();
    const std::int32_t master = masterPid();
    if (!IsMasterServer(server, master)) {
        markDisconnected();
        GF_WriteLog(m_config.connectedTag + QStringLiteral(" pipe server ") +
                        (server ? QStringLiteral("process ") + QString::number(*server)
                                : QStringLiteral("of unknown process")) +
                        QStringLiteral(" is not the master ") + QString::number(master) +
                        QStringLiteral(": disconnected"),
                    true);
        return;
    }
    // Set before the announcement, so a failing WHOIAM is undone by markDisconnected below.
    setConnected(true);
    try {
        platform::JsonWriter writer;
        writer.beginObject();
        writer.add(QStringLiteral("command"), QStringLiteral("WHOIAM"));
        writer.add(QStringLiteral("clienttype"), m_config.clientType);
        writer.endObject();
        QString error;
        if (!m_pipe.sendLine(writer.text(), &error))
            throw std::runtime_error(error.toStdString());
        m_accepted = true;
    } catch (...) {
        if (m_config.logHandshakeFailure)
            GF_WriteLog(m_config.connectedTag + QStringLiteral(" EX ") + currentExceptionText(),
                        true);
        // The pipe is of no use without the announcement: the next sender starts again.
        markDisconnected();
    }
}

void MasterLink::onDisconnected()
{
    setConnected(false);
}

void MasterLink::markDisconnected()
{
    setConnected(false);
    m_pipe.disconnectFromServer();
}

SendResult MasterLink::send(const QString &senderTag, const Builder &build)
{
    return send(SenderLines::standard(senderTag), build);
}

SendResult MasterLink::send(const SenderLines &lines, const Builder &build)
{
    // Checked before building, so build is not called when there is no connection.
    if (!readyToSend(lines))
        return {};
    QByteArray line;
    try {
        platform::JsonWriter writer;
        writer.beginObject();
        build(writer);
        writer.endObject();
        // Built to completion before anything goes to the pipe; a throw from build sends nothing.
        line = writer.text().toUtf8();
    } catch (...) {
        writeLine(lines.buildFailure, currentExceptionText());
        return {};
    }
    return sendLine(lines, std::move(line));
}

SendResult MasterLink::sendWritten(const SenderLines &lines, QByteArray message)
{
    if (!readyToSend(lines))
        return {};
    return sendLine(lines, std::move(message));
}

bool MasterLink::readyToSend(const SenderLines &lines)
{
    // At most one attempt per message; a failed attempt has already written its own lines.
    if (!isConnected())
        ConnectToMasterPipe();
    if (!isConnected()) {
        writeLine({lines.notConnected, true});
        return false;
    }
    return true;
}

SendResult MasterLink::sendLine(const SenderLines &lines, QByteArray line)
{
    // The pipe's line end, "\r\n" once ConnectToMasterPipe has set it, is appended in place.
    line += m_pipe.eol().toUtf8();
    QString error;
    if (!m_pipe.write(line, &error)) {
        // The master has gone: the caller hears of it, the program goes on, and the next
        // sender reconnects.
        writeLine(lines.sendFailure, error);
        markDisconnected();
        // The refusal's text goes back so a caller with an empty sendFailure can log it itself.
        return {false, error};
    }
    return {true, std::nullopt};
}

void MasterLink::dataIn(const QByteArray &text, bool eol)
{
    // A command that ends the program ends the reading too, also of the lines that came with it.
    if (AppClosing.load()) {
        m_inBoundText.clear();
        return;
    }
    // Example: "ab" without a line end, then "c" with one, hands "abc" to handleLine and leaves
    // the buffer empty.
    if (!eol) {
        m_inBoundText += text;
        return;
    }
    // Mostly a whole line comes at once: it is read where it is.
    if (m_inBoundText.isEmpty()) {
        // A bare line end with nothing buffered is ignored.
        if (!text.isEmpty())
            handleLine(text);
        return;
    }
    m_inBoundText += text;
    // std::exchange empties the buffer before the line is handled.
    handleLine(std::exchange(m_inBoundText, QByteArray()));
}

void MasterLink::handleLine(QByteArrayView line)
{
    try {
        platform::JsonReader message;
        QString error;
        if (!message.parseUtf8(line, &error))
            throw std::runtime_error(error.toStdString());
        const platform::JsonValue command = message.root().member("command");
        // A message without "command" is dropped without a log line.
        if (!command)
            return;
        Q_EMIT commandReceived(command.text(), message);
    } catch (...) {
        writeLine(m_config.dataInFailure, currentExceptionText());
    }
}

} // namespace frame
