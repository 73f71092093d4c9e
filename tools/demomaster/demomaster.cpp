/*
 * Implements the demo master as the SceneContext of its scene. start listens on a pipe named after
 * this process's id, prepares the data folder, lets the scene prepare and then launches the
 * program. The first WHOIAM whose clienttype matches the scene starts the script, and other JSON
 * lines go to the scene's received. Every line is printed with "->" or "<-" for its direction.
 * Timers set with after are dropped once the program has ended, and the event loop then exits with
 * the program's code.
 */
#include "demomaster.h"

#include "platform/system/json.h"
#include "platform/system/utf8.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace demomaster {

namespace {

// Flushes after each line so that the log keeps pace with the session even when the output goes to
// a pipe or file.
void Print(const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

DemoMaster::DemoMaster(std::unique_ptr<Scene> scene, Options options)
    : m_scene(std::move(scene))
    , m_options(std::move(options))
{
    m_server.setEol(QStringLiteral("\r\n"));
    connect(&m_server, &platform::PipeServer::clientConnected, this,
            &DemoMaster::onClientConnected);
    connect(&m_server, &platform::PipeServer::dataIn, this, &DemoMaster::onDataIn);
    connect(&m_server, &platform::PipeServer::clientDisconnected, this,
            &DemoMaster::onClientDisconnected);
    // The program's end ends the whole session, see onProgramFinished.
    connect(&m_program, &QProcess::finished, this, &DemoMaster::onProgramFinished);
}

bool DemoMaster::start()
{
    const qint64 pid = QCoreApplication::applicationPid();
    // The same process id goes to the program below as -pid.
    const QString pipe = QStringLiteral("clientremotepipeipworks") + QString::number(pid);
    QString error;
    // On failure nothing has been started yet, so returning false leaves no program running.
    if (!m_server.listen(pipe, &error)) {
        note(QStringLiteral("cannot serve the pipe ") + pipe + QStringLiteral(": ") + error);
        return false;
    }
    // This runs before the launch, so the language files and any files the scene writes are in
    // place when the program starts.
    prepareDataFolder();
    m_scene->prepare(*this);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The rest of the environment is kept, and only PROGRAMDATA points at the demo folder.
    env.insert(QStringLiteral("PROGRAMDATA"), m_options.dataFolder);
    m_program.setProcessEnvironment(env);
    // The program's own output and errors appear on this process's output, mixed with the printed
    // lines.
    m_program.setProcessChannelMode(QProcess::ForwardedChannels);
    QStringList switches{QStringLiteral("-pid=") + QString::number(pid),
                         QStringLiteral("-name=Demo"), QStringLiteral("-debug=1"),
                         QStringLiteral("-language=English")};
    // The scene's switches follow the four fixed ones.
    switches += m_scene->switches();
    note(QStringLiteral("serving ") + pipe + QStringLiteral(", starting ") + m_options.programPath +
         QLatin1Char(' ') + switches.join(QLatin1Char(' ')));
    m_program.start(m_options.programPath, switches);
    // Waits up to 5 s for the launch; a program that does not start fails start with its error
    // text.
    if (!m_program.waitForStarted(5000)) {
        note(QStringLiteral("cannot start ") + m_options.programPath + QStringLiteral(": ") +
             m_program.errorString());
        return false;
    }
    // Typed lines are read only once the program is running.
    if (m_options.readStdin) {
        m_stdin = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
        connect(m_stdin.get(), &QSocketNotifier::activated, this, &DemoMaster::onStdin);
    }
    return true;
}

void DemoMaster::prepareDataFolder()
{
    // dataFolder ends with "/", so the product folder is joined directly, and Logs and Lang are
    // made beneath it.
    const QString product = m_options.dataFolder + QStringLiteral("CorvaneRemote/");
    QDir().mkpath(product + QStringLiteral("Logs"));
    QDir().mkpath(product + QStringLiteral("Lang"));
    if (m_options.langSource.isEmpty()) {
        return;
    }
    const QDir source(m_options.langSource);
    const QStringList files = source.entryList(QDir::Files);
    for (const QString &file : files) {
        const QString target = product + QStringLiteral("Lang/") + file;
        // QFile::copy does not overwrite an existing file, so the old copy is removed first to let
        // a fresh file replace it.
        QFile::remove(target);
        QFile::copy(source.filePath(file), target);
    }
    if (!files.isEmpty()) {
        note(QStringLiteral("language files: ") + files.join(QStringLiteral(", ")));
    }
}

void DemoMaster::send(const QString &line)
{
    // With nobody connected the line is noted and dropped, not queued for later.
    if (m_client == 0) {
        note(QStringLiteral("not sent, nobody connected: ") + line);
        return;
    }
    QString error;
    // A line is printed with "->" only when it was actually sent.
    if (m_server.sendLine(m_client, line, &error)) {
        Print(QStringLiteral("-> ") + line);
    } else {
        note(QStringLiteral("not sent (") + error + QStringLiteral("): ") + line);
    }
}

void DemoMaster::after(int ms, std::function<void()> fn)
{
    // The timer is tied to this object, and m_ended also drops callbacks after the program ends,
    // so repeating chains such as a scene's relisting stop there.
    QTimer::singleShot(ms, this, [this, fn = std::move(fn)] {
        if (!m_ended) {
            fn();
        }
    });
}

void DemoMaster::note(const QString &text)
{
    Print(QStringLiteral("** ") + text);
}

void DemoMaster::onClientConnected(int id)
{
    // The process id may be unknown, and then "?" is printed.
    const auto pid = m_server.clientProcessId(id);
    note(QStringLiteral("connection ") + QString::number(id) + QStringLiteral(" from process ") +
         (pid ? QString::number(*pid) : QStringLiteral("?")));
}

// Each incoming chunk is printed before parsing, so lines that are not JSON still show; they do
// not reach the scene.
void DemoMaster::onDataIn(int id, const QByteArray &bytes, bool)
{
    const QString text = platform::decodeUtf8(bytes);
    Print(QStringLiteral("<- ") + text);
    platform::JsonReader message;
    if (!message.parseUtf8(bytes)) {
        note(QStringLiteral("not JSON"));
        return;
    }
    const QString command = message.value(QStringLiteral("$.command"));
    if (command == QStringLiteral("WHOIAM")) {
        // Every connection announces itself; the latest one is where lines go.
        m_client = id;
        // The scene starts once, on the first WHOIAM whose clienttype matches. Later WHOIAMs only
        // move m_client, and WHOIAM lines never reach received.
        if (!m_started && message.value(QStringLiteral("$.clienttype")) == m_scene->clientType()) {
            m_started = true;
            m_scene->start(*this);
            // The delay is counted from the scene's start, and 0 quits at once, for example
            // {"command":"QUIT"} with the default quitCommand.
            if (m_options.quitAfterMs >= 0) {
                after(m_options.quitAfterMs,
                      [this] {
                          send(QStringLiteral(R"({"command":"%1"})").arg(m_scene->quitCommand()));
                      });
            }
        }
        return;
    }
    m_scene->received(*this, text);
}

void DemoMaster::onClientDisconnected(int id)
{
    note(QStringLiteral("connection ") + QString::number(id) + QStringLiteral(" closed"));
    // Only the current target is reset, so an older connection closing does not cut off a newer
    // one.
    if (id == m_client) {
        m_client = 0;
    }
}

void DemoMaster::onStdin()
{
    char buffer[4096];
    // A read may end in the middle of a line, so the bytes collect in m_typed until a line end
    // arrives.
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof(buffer));
    if (n <= 0) {
        m_stdin->setEnabled(false); // end of input: the session goes on
        return;
    }
    m_typed.append(buffer, n);
    qsizetype end;
    // Each complete line is taken off the front, and a tail without "\n" waits for the next read;
    // for example `{"a":1}\n{"b"` sends one line and keeps `{"b"`.
    while ((end = m_typed.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(m_typed.left(end)).trimmed();
        m_typed.remove(0, end + 1);
        if (line.isEmpty()) {
            continue;
        }
        platform::JsonReader check;
        // A line that is not JSON is still sent as typed, only with a note.
        if (!check.parse(line)) {
            note(QStringLiteral("sending a line that is not JSON"));
        }
        send(line);
    }
}

void DemoMaster::onProgramFinished(int exitCode, QProcess::ExitStatus status)
{
    // Set first so that timers still pending do nothing from here on.
    m_ended = true;
    note(QStringLiteral("program ended, ") +
         (status == QProcess::NormalExit ? QStringLiteral("exit code ") + QString::number(exitCode)
                                         : QStringLiteral("crashed")));
    // A crash ends the session with exit code 1.
    QCoreApplication::exit(status == QProcess::NormalExit ? exitCode : 1);
}

} // namespace demomaster
