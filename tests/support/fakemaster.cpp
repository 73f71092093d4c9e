/*
 * Runs the master side of end-to-end tests: the pipe server's signals fill the connection lists
 * and a queue of received lines, and every wait polls them through PumpUntil while pumping the
 * event loop. Programs start as QProcess children with a prepared environment and a -pid= that
 * matches the pipe name. Sends go to the last open connection, and a master in its own process
 * feeds its lines into the same queue as connection 1. The destructor kills every child, closes
 * the server and checks the program's merged output for sanitizer reports.
 */
#include "support/fakemaster.h"

#include "platform/system/utf8.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {

// The byte-order mark that logText strips from the start of each log file.
const QByteArray kBom("\xEF\xBB\xBF");

// A program the test leaves behind (a failed assertion, a crash) ends with the test process.
// The termination signals start at their default action, as in a desktop session, even when
// the test runner ignores one (an ignored signal stays ignored across exec).
void setUpChild(QProcess &process, void (*more)() = nullptr)
{
    // The modifier runs in the child between fork and exec; PR_SET_PDEATHSIG makes the kernel send
    // SIGKILL to the child once its parent is gone.
    process.setChildProcessModifier([more] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        for (const int signal : {SIGTERM, SIGINT, SIGHUP})
            std::signal(signal, SIG_DFL);
        // Runs last, after the signals are reset, so it can narrow the child's system further.
        if (more)
            more();
    });
}

// Writes every byte to a connected socket, waiting while the peer's queue is full.
bool WriteAll(qintptr fd, const QByteArray &bytes, int timeoutMs)
{
    // One deadline covers the whole buffer, not each send.
    const QDeadlineTimer deadline(timeoutMs);
    qsizetype done = 0;
    while (done < bytes.size()) {
        // MSG_DONTWAIT keeps a full queue from blocking past the deadline, and MSG_NOSIGNAL turns
        // a vanished peer into an EPIPE error instead of a SIGPIPE that would end the test
        // process.
        const ssize_t n = ::send(int(fd), bytes.constData() + done, size_t(bytes.size() - done),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            done += n;
            continue;
        }
        // A return of 0 or a transient error falls through to the deadline check and a poll; any
        // other error fails at once.
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (deadline.hasExpired())
            return false;
        pollfd ready{int(fd), POLLOUT, 0};
        ::poll(&ready, 1, int(std::min<qint64>(deadline.remainingTime(), 100)));
    }
    return true;
}

} // namespace

FakeMaster::FakeMaster()
    : m_env(QProcessEnvironment::systemEnvironment())
{
    // Logs and Lang exist before any program starts, so a program can write its logs at once.
    QDir(m_dir.path()).mkpath(QStringLiteral("CorvaneRemote/Logs"));
    QDir(m_dir.path()).mkpath(QStringLiteral("CorvaneRemote/Lang"));
    m_env.insert(QStringLiteral("PROGRAMDATA"), m_dir.path());
    // Offscreen is set only when the test run chose no platform, so a run can still force another
    // one.
    if (!m_env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    // m_connected keeps every id ever seen, for counting and for waitForConnection; m_open keeps
    // only live ids in connection order, so its last entry is the current connection.
    QObject::connect(&m_server, &platform::PipeServer::clientConnected, [this](int id) {
        m_connected << id;
        m_open << id;
    });
    QObject::connect(&m_server, &platform::PipeServer::clientDisconnected,
                     [this](int id) { m_open.removeAll(id); });
    // Each line is queued for the read helpers and also kept in m_history, which reading never
    // empties.
    QObject::connect(&m_server, &platform::PipeServer::dataIn,
                     [this](int id, const QByteArray &bytes, bool) {
                         const QString text = platform::decodeUtf8(bytes);
                         m_lines.push_back({id, text});
                         m_history << text;
                     });

    // Merged channels put stderr, where sanitizers report, into m_output together with stdout.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(&m_process, &QProcess::readyRead, [this] { m_output += m_process.readAll(); });
    setUpChild(m_process);
    setUpChild(m_standIn);
    setUpChild(m_ownMaster);
    QObject::connect(&m_ownMaster, &QProcess::readyReadStandardOutput, [this] { readOwnMaster(); });
}

FakeMaster::~FakeMaster()
{
    stopProcess(m_process);
    stopProcess(m_standIn);
    stopProcess(m_ownMaster);
    m_server.disconnectAll();
    m_server.close();
    // Picks up output not yet delivered through readyRead before the sanitizer check.
    m_output += m_process.readAll();
    if (HasSanitizerReport(m_output))
        ADD_FAILURE() << "the program printed a sanitizer report:\n" << m_output.toStdString();
}

bool FakeMaster::HasSanitizerReport(const QByteArray &output)
{
    // Matches headers such as "ERROR: AddressSanitizer" or "WARNING: ThreadSanitizer", and the ":
    // runtime error: " lines of undefined-behaviour reports.
    static const QRegularExpression report(
        QStringLiteral("(ERROR|WARNING): [A-Za-z]*Sanitizer|: runtime error: "));
    return QString::fromUtf8(output).contains(report);
}

void FakeMaster::stopProcess(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    // Kill, not terminate, with the reap bounded by kWaitMs.
    process.kill();
    process.waitForFinished(kWaitMs);
}

bool FakeMaster::listenOn(qint64 pid)
{
    // Set first because pipeName() is built from m_masterPid.
    m_masterPid = pid;
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder: ") + m_dir.errorString();
        return false;
    }
    return m_server.listen(pipeName(), &m_error);
}

bool FakeMaster::listen()
{
    return listenOn(::getpid());
}

bool FakeMaster::listenAsImpostor()
{
    // The sleeping child only lends its pid to the pipe name; the server still runs in the test
    // process, so the pipe's owner and the named pid differ. Its 600 seconds outlast any wait, and
    // the destructor kills it.
    m_standIn.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    if (!m_standIn.waitForStarted(kWaitMs)) {
        m_error = QStringLiteral("cannot start the stand-in process: ") + m_standIn.errorString();
        return false;
    }
    return listenOn(m_standIn.processId());
}

bool FakeMaster::listenInOwnProcess()
{
    m_ownMaster.start(StandInMasterBin(), {});
    if (!m_ownMaster.waitForStarted(kWaitMs)) {
        m_error = QStringLiteral("cannot start the master's process: ") + m_ownMaster.errorString();
        return false;
    }
    // Taken before the wait so that pipeName() names that process's pipe; readOwnMaster sets
    // m_ownMasterReady on the first line, which PumpUntil waits for.
    m_masterPid = m_ownMaster.processId();
    if (!PumpUntil([&] { return m_ownMasterReady; }, kWaitMs)) {
        // Its stderr goes into the message to show why it never listened.
        m_error = QStringLiteral("the master's process does not listen: ") +
                  QString::fromUtf8(m_ownMaster.readAllStandardError());
        return false;
    }
    return true;
}

bool FakeMaster::killMaster()
{
    // SIGKILL goes out only while QProcess still reports the process running; false otherwise or
    // when kill fails.
    return m_ownMaster.state() != QProcess::NotRunning && ::kill(pid_t(m_masterPid), SIGKILL) == 0;
}

void FakeMaster::readOwnMaster()
{
    m_ownMasterOutput += m_ownMaster.readAllStandardOutput();
    // Output arrives in arbitrary chunks, so a partial line stays buffered until its newline
    // comes: "ab\ncd" yields "ab" and keeps "cd".
    qsizetype end = 0;
    while ((end = m_ownMasterOutput.indexOf('\n')) >= 0) {
        const QString text = platform::decodeUtf8(m_ownMasterOutput.left(end));
        m_ownMasterOutput.remove(0, end + 1);
        // Its first line says that it listens.
        if (!std::exchange(m_ownMasterReady, true))
            continue;
        // Tagged as connection 1 because these lines come through no connection of this server.
        m_lines.push_back({1, text});
        m_history << text;
    }
}

QString FakeMaster::pipeName() const
{
    // With pid 4242 the name ends in "4242", the same number that start() passes with -pid=.
    return QStringLiteral("clientremotepipeipworks") + QString::number(m_masterPid);
}

QString FakeMaster::programDataFolder() const
{
    return m_dir.path() + u'/';
}

QString FakeMaster::appDataFolder() const
{
    return programDataFolder() + QStringLiteral("CorvaneRemote/");
}

QString FakeMaster::logsFolder() const
{
    return appDataFolder() + QStringLiteral("Logs/");
}

QString FakeMaster::langFolder() const
{
    return appDataFolder() + QStringLiteral("Lang/");
}

void FakeMaster::setEnvironment(const QString &name, const QString &value)
{
    m_env.insert(name, value);
}

void FakeMaster::unsetEnvironment(const QString &name)
{
    m_env.remove(name);
}

bool FakeMaster::start(const QString &program, const QStringList &switches)
{
    // -pid= goes first: with masterPid 4242 and switches {"-x"} the arguments are "-pid=4242",
    // "-x".
    return startWithArguments(program,
                              QStringList{QStringLiteral("-pid=%1").arg(m_masterPid)} + switches);
}

bool FakeMaster::startWithArguments(const QString &program, const QStringList &arguments)
{
    // Applied at each start, so setEnvironment and unsetEnvironment calls made since construction
    // count.
    m_process.setProcessEnvironment(m_env);
    // Installed again here so that a setProgramSetup made after construction takes effect.
    setUpChild(m_process, m_programSetup);
    m_process.start(program, arguments);
    if (!m_process.waitForStarted(kWaitMs)) {
        m_error = QStringLiteral("cannot start %1: %2").arg(program, m_process.errorString());
        return false;
    }
    return true;
}

QString FakeMaster::programOutput()
{
    m_output += m_process.readAll();
    return QString::fromUtf8(m_output);
}

bool FakeMaster::waitForConnection(int timeoutMs)
{
    // Counts from the current total, so only a connection made after the call satisfies the wait.
    const qsizetype before = m_connected.size();
    return PumpUntil([&] { return m_connected.size() > before; }, timeoutMs);
}

int FakeMaster::currentConnection() const
{
    // 0 stands for no open connection, as isConnected() relies on.
    return m_open.isEmpty() ? 0 : m_open.last();
}

std::optional<platform::PeerCredentials> FakeMaster::clientCredentials(int connection) const
{
    return m_server.clientCredentials(connection);
}

bool FakeMaster::waitForDisconnect(int timeoutMs)
{
    return PumpUntil([&] { return m_open.isEmpty(); }, timeoutMs);
}

bool FakeMaster::waitForDisconnect(int connection, int timeoutMs)
{
    return PumpUntil([&] { return !m_open.contains(connection); }, timeoutMs);
}

std::optional<FakeMaster::Line> FakeMaster::nextLine(int timeoutMs)
{
    if (!PumpUntil([&] { return !m_lines.empty(); }, timeoutMs))
        return std::nullopt;
    // Lines are taken front first, so they come in arrival order across every connection.
    Line line = m_lines.front();
    m_lines.pop_front();
    return line;
}

std::optional<QString> FakeMaster::readLine(int timeoutMs)
{
    const auto line = nextLine(timeoutMs);
    return line ? std::optional<QString>(line->text) : std::nullopt;
}

std::optional<platform::JsonReader> FakeMaster::readMessage(int timeoutMs)
{
    const auto line = readLine(timeoutMs);
    if (!line)
        return std::nullopt;
    platform::JsonReader reader;
    QString error;
    if (!reader.parse(*line, &error)) {
        ADD_FAILURE() << "the program sent a line that is not JSON: " << line->toStdString() << " ("
                      << error.toStdString() << ")";
        return std::nullopt;
    }
    return reader;
}

std::optional<platform::JsonReader> FakeMaster::readCommand(const QString &command, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Each read gets only what is left of the single deadline, clamped so that no negative
    // time-out is passed on. The loop ends when a read times out, and lines that are not JSON are
    // skipped without failing the test, unlike in readMessage.
    while (const auto line = readLine(int(std::max<qint64>(0, deadline.remainingTime())))) {
        platform::JsonReader reader;
        if (reader.parse(*line) && reader.value(QStringLiteral("$.command")) == command)
            return reader;
    }
    return std::nullopt;
}

QStringList FakeMaster::pendingLines() const
{
    QStringList out;
    for (const Line &line : m_lines)
        out << line.text;
    return out;
}

bool FakeMaster::sendLine(const QString &text)
{
    return m_server.sendLine(currentConnection(), text, &m_error);
}

bool FakeMaster::sendLines(const QStringList &texts)
{
    QByteArray bytes;
    for (const QString &text : texts)
        bytes += text.toUtf8() + "\r\n";
    return m_server.write(currentConnection(), bytes, &m_error);
}

bool FakeMaster::sendPieces(const QList<QByteArray> &pieces, int timeoutMs)
{
    const auto fd = m_server.socketDescriptor(currentConnection());
    // No descriptor means the current connection is 0 or already gone.
    if (!fd) {
        m_error = QStringLiteral("no connection");
        return false;
    }
    for (const QByteArray &piece : pieces) {
        // Straight into the socket: a piece larger than the socket takes at once would wait in
        // the server's own buffer, where the wait below cannot see it.
        if (!WriteAll(*fd, piece, timeoutMs)) {
            m_error = QStringLiteral("the program did not take a piece");
            return false;
        }
        // An empty receive queue on the program's side means it has read this piece, so the next
        // piece cannot arrive in the same read.
        if (!PumpUntil([&] { return UnreadByPeer(*fd) == 0; }, timeoutMs)) {
            m_error = QStringLiteral("the program did not read a piece");
            return false;
        }
    }
    return true;
}

bool FakeMaster::sendSplitCharacter(const QString &text)
{
    const QByteArray bytes = text.toUtf8() + "\r\n";
    // Finds the first UTF-8 lead byte, the one whose top two bits are both set.
    const auto lead = std::find_if(bytes.begin(), bytes.end(),
                                   [](char c) { return (static_cast<uchar>(c) & 0xC0) == 0xC0; });
    // Cuts just after the lead byte: "aé" + CR LF is 61 C3 A9 0D 0A, so the cut falls at 2, giving
    // 61 C3 and then A9 0D 0A. With no lead byte the bytes are halved, so 6 bytes split 3 and 3.
    const qsizetype at = lead != bytes.end() ? (lead - bytes.begin()) + 1 : bytes.size() / 2;
    return sendPieces({bytes.left(at), bytes.mid(at)});
}

void FakeMaster::closePipe()
{
    m_server.disconnectAll();
    // Cleared at once, so currentConnection() is 0 right after the call, whatever the server
    // reports later.
    m_open.clear();
}

QString FakeMaster::logText() const
{
    QStringList files;
    // Subfolders are included; sorting by path makes the concatenation order independent of
    // directory listing order, and files that cannot be opened are skipped.
    QDirIterator it(logsFolder(), {QStringLiteral("*.log")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    QString text;
    for (const QString &path : std::as_const(files)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QByteArray bytes = file.readAll();
        if (bytes.startsWith(kBom))
            bytes.remove(0, kBom.size());
        text += QString::fromUtf8(bytes);
    }
    return text;
}

bool FakeMaster::waitForLog(const QString &needle, int timeoutMs) const
{
    // Every log is read again on each check, so text written between checks is found.
    return PumpUntil([&] { return logText().contains(needle); }, timeoutMs);
}

bool FakeMaster::waitForExit(int timeoutMs)
{
    // A program that was never started also counts as not running, so the wait then succeeds at
    // once.
    return PumpUntil([&] { return m_process.state() == QProcess::NotRunning; }, timeoutMs);
}
