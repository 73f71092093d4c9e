#pragma once
// The master process as end-to-end tests see it: it serves the master pipe, starts one program
// under test against it, and exchanges lines with it over the real pipe.
//
// Each FakeMaster owns a temporary PROGRAMDATA folder (with CorvaneRemote/Logs and
// CorvaneRemote/Lang made), the pipe server and the program's process; the destructor ends the
// program and every helper process, and fails the test when the program printed a sanitizer
// report (a program left running to the end of a test is killed, so its exit says nothing).
// Test thread only. No event loop needs to run in the test body: every wait pumps the loop
// itself until its condition holds or its deadline passes (a QCoreApplication is made for the
// master's life when the test program has none).

#include "platform/ipc/localpipe.h"
#include "platform/system/json.h"
#include "support/qtwait.h"

#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <memory>
#include <optional>

// The programs under test, as built beside the tests.
inline QString TransfermonBin()
{
    return QStringLiteral(TRANSFERMON_BIN);
}
inline QString TalkpaneBin()
{
    return QStringLiteral(TALKPANE_BIN);
}
inline QString TrayagentBin()
{
    return QStringLiteral(TRAYAGENT_BIN);
}
// The stand-in for the clipboard agent (support/stubclipagent).
inline QString StubClipAgentBin()
{
    return QStringLiteral(STUBCLIPAGENT_BIN);
}
inline QString InvitedeskBin()
{
    return QStringLiteral(INVITEDESK_BIN);
}
// A master in a process of its own (support/standinmaster).
inline QString StandInMasterBin()
{
    return QStringLiteral(STANDINMASTER_BIN);
}

class FakeMaster
{
public:
    // Generous: waits end as soon as their condition holds, the deadline only stops a hang.
    static constexpr int kWaitMs = 20000;

    struct Line
    {
        int connection = 0;
        QString text;
    };

    FakeMaster();
    ~FakeMaster();
    FakeMaster(const FakeMaster &) = delete;
    FakeMaster &operator=(const FakeMaster &) = delete;

    // Serves "clientremotepipeipworks" + this process's pid.
    bool listen();
    // Serves the pipe named after the pid of a sleeping child process instead: a program told
    // that pid finds a server whose process is not the one it was told of.
    bool listenAsImpostor();
    // Leaves the pipe to a master in a process of its own (support/standinmaster), so that the
    // master can end as a real one does: killMaster(). The lines it receives arrive here as
    // ever (as connection 1); nothing can be sent to the program.
    bool listenInOwnProcess();
    // SIGKILL to that master's process.
    bool killMaster();
    // The pid in the pipe name, and so the one the programs get with -pid=.
    qint64 masterPid() const { return m_masterPid; }
    QString pipeName() const;
    QString error() const { return m_error; }

    // Folders of the temporary PROGRAMDATA; each ends with '/'.
    QString programDataFolder() const;
    QString appDataFolder() const;
    QString logsFolder() const;
    QString langFolder() const;

    // Extra environment for the program (the test's environment and PROGRAMDATA are given).
    void setEnvironment(const QString &name, const QString &value);
    // A variable of the test's environment that the program must not see.
    void unsetEnvironment(const QString &name);
    // Runs in the program's process after its own set-up, before the program runs (system calls
    // only): for a program that must meet a narrower system.
    void setProgramSetup(void (*setup)()) { m_programSetup = setup; }
    // Starts the program with "-pid=<masterPid()>" followed by the switches.
    bool start(const QString &program, const QStringList &switches = {});
    // Starts the program with exactly these arguments.
    bool startWithArguments(const QString &program, const QStringList &arguments);
    QProcess &process() { return m_process; }
    qint64 programPid() const { return m_process.processId(); }
    // What the program printed so far (stdout and stderr), for failure messages.
    QString programOutput();
    // Whether output holds a report of AddressSanitizer, LeakSanitizer, ThreadSanitizer or
    // UndefinedBehaviorSanitizer.
    static bool HasSanitizerReport(const QByteArray &output);

    // Connections: every one the program made, and the one open last (0 when none is open).
    bool waitForConnection(int timeoutMs = kWaitMs);
    int connectionCount() const { return int(m_connected.size()); }
    int currentConnection() const;
    bool isConnected() const { return currentConnection() != 0; }
    std::optional<platform::PeerCredentials> clientCredentials(int connection) const;
    // Waits until no connection is open (the program hung up or was refused).
    bool waitForDisconnect(int timeoutMs = kWaitMs);
    // Waits until the given connection has ended.
    bool waitForDisconnect(int connection, int timeoutMs);

    // Lines from the program, in order of arrival over every connection.
    std::optional<Line> nextLine(int timeoutMs = kWaitMs);
    std::optional<QString> readLine(int timeoutMs = kWaitMs);
    // The next line parsed; a line that is not JSON fails the test.
    std::optional<platform::JsonReader> readMessage(int timeoutMs = kWaitMs);
    // Reads on until a message whose "command" is command; the lines before it (JSON or not) are
    // passed over.
    std::optional<platform::JsonReader> readCommand(const QString &command,
                                                    int timeoutMs = kWaitMs);
    // Lines received and not read yet, without waiting.
    QStringList pendingLines() const;
    // Every line received, read or not.
    QStringList history() const { return m_history; }

    // Sending to the current connection.
    bool sendLine(const QString &text);
    // Several lines in one write.
    bool sendLines(const QStringList &texts);
    // Each piece its own write; the next goes only after the program has read the previous one
    // (a wait of at most timeoutMs for each).
    bool sendPieces(const QList<QByteArray> &pieces, int timeoutMs = kWaitMs);
    // The line + CR LF in two writes, split inside its first multi-byte character (in the
    // middle when it has none).
    bool sendSplitCharacter(const QString &text);
    // Closes every open connection; the server goes on listening, so the program can reconnect.
    void closePipe();

    // The program's log files (every *.log below Logs, by name), without byte-order marks.
    QString logText() const;
    bool waitForLog(const QString &needle, int timeoutMs = kWaitMs) const;

    bool waitForExit(int timeoutMs = kWaitMs);
    int exitCode() const { return m_process.exitCode(); }
    bool crashed() const { return m_process.exitStatus() == QProcess::CrashExit; }

private:
    bool listenOn(qint64 pid);
    void readOwnMaster();
    void stopProcess(QProcess &process);

    ScopedCoreApp m_app;
    QTemporaryDir m_dir;
    platform::PipeServer m_server;
    QProcess m_process;
    QProcess m_standIn;
    QProcess m_ownMaster;
    QByteArray m_ownMasterOutput;
    bool m_ownMasterReady = false;
    void (*m_programSetup)() = nullptr;
    QByteArray m_output;
    QProcessEnvironment m_env;
    qint64 m_masterPid = 0;
    QString m_error;
    QList<int> m_connected;
    QList<int> m_open;
    std::deque<Line> m_lines;
    QStringList m_history;
};
