#pragma once
// Starting helper programs that must not outlive this process.
//
// ProgramStarter is the seam: the programs start helpers through it, tests plug in a recorder.
// ProcessJob is the real one: each program is started from its path with an argument list (no
// shell, no joined command line), its standard input from the null device and its output
// inherited, not captured. Each runs as the leader of a process group of its own and is killed
// (SIGKILL) by the kernel when this process dies, however it dies. When the job is destroyed
// (the orderly end) it kills the whole group of every helper still running, so the helper's
// children that stayed in its group end too; a child that left the group, or that outlived its
// leader, is not covered.
//
// Main thread (the thread that owns the job): the kernel's death signal follows the thread that
// started the helper, so that thread must live as long as the process.

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

class ProgramStarter
{
public:
    virtual ~ProgramStarter() = default;

    struct Failure
    {
        int code = 0; // an errno value: why the program could not run
        QString text;
    };

    // The new process's id, or why it could not be started.
    virtual std::optional<qint64> start(const QString &program, const QStringList &arguments,
                                        Failure *failure = nullptr) = 0;
    // Ends the helpers started so far: each that still runs graceMs from now is killed then,
    // with its group. Returns at once.
    virtual void endRunning(int graceMs) = 0;
};

class ProcessJob : public QObject, public ProgramStarter
{
    Q_OBJECT
public:
    explicit ProcessJob(QObject *parent = nullptr);
    ~ProcessJob() override;

    std::optional<qint64> start(const QString &program, const QStringList &arguments,
                                Failure *failure = nullptr) override;
    void endRunning(int graceMs) override;

    // The helpers that run now, by process id (each also its group's id).
    QList<qint64> running() const;
    // Kills the group of every running helper and waits for the helpers to end.
    void endAll();
};

} // namespace platform
