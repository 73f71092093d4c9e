#pragma once
// The demo master: serves the master pipe under its own process id, starts the scene's program
// with the master's switches and a local data folder, plays the scene and prints every line
// both ways. Lines typed on standard input (one JSON object each) go to the program as they
// are. It ends when the program ends, with the program's exit code.

#include "platform/ipc/localpipe.h"
#include "scene.h"

#include <QObject>
#include <QProcess>
#include <QSocketNotifier>

#include <memory>

namespace demomaster {

struct Options
{
    QString programPath;  // the executable to start
    QString dataFolder;   // PROGRAMDATA of the program, ends with "/"
    QString langSource;   // folder whose files are copied into the program's Lang folder
    int quitAfterMs = -1; // when set: QUIT that long after the scene has started
    bool readStdin = true;
};

class DemoMaster : public QObject, public SceneContext
{
    Q_OBJECT
public:
    DemoMaster(std::unique_ptr<Scene> scene, Options options);

    // Listens, prepares the data folder and starts the program; false when it cannot.
    bool start();

    void send(const QString &line) override;
    void after(int ms, std::function<void()> fn) override;
    void note(const QString &text) override;
    QString dataFolder() const override { return m_options.dataFolder; }

private:
    void prepareDataFolder();
    void onClientConnected(int id);
    void onDataIn(int id, const QByteArray &bytes, bool eol);
    void onClientDisconnected(int id);
    void onStdin();
    void onProgramFinished(int exitCode, QProcess::ExitStatus status);

    std::unique_ptr<Scene> m_scene;
    Options m_options;
    platform::PipeServer m_server;
    QProcess m_program;
    std::unique_ptr<QSocketNotifier> m_stdin;
    QByteArray m_typed; // standard input not yet ended by a line end
    int m_client = 0;   // the connection that announced itself; 0 before
    bool m_started = false;
    bool m_ended = false;
};

} // namespace demomaster
