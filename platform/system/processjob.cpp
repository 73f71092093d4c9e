#include "platform/system/processjob.h"

#include <QFile>
#include <QProcess>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kStartTimeoutMs = 10000;
constexpr int kEndTimeoutMs = 2000;

// Why exec failed, as the system would say it for the path.
int StartErrno(const QString &program)
{
    const QByteArray path = QFile::encodeName(program);
    struct stat st
    {};
    if (::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return EACCES;
    if (::access(path.constData(), X_OK) != 0)
        return errno;
    return ENOEXEC;
}

// Kills the helper's whole group while the helper is there.
void KillGroup(const QProcess &process)
{
    // Only a leader not yet reaped: its id cannot have gone to another group.
    if (process.state() == QProcess::Running)
        ::kill(-pid_t(process.processId()), SIGKILL);
}

} // namespace

ProcessJob::ProcessJob(QObject *parent)
    : QObject(parent)
{}

ProcessJob::~ProcessJob()
{
    endAll();
}

std::optional<qint64> ProcessJob::start(const QString &program, const QStringList &arguments,
                                        Failure *failure)
{
    auto *process = new QProcess(this);
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    const pid_t parent = ::getpid();
    // Runs in the child between fork and exec: only system calls.
    process->setChildProcessModifier([parent] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // This process died before the death signal was asked for: nobody would send it.
        if (::getppid() != parent)
            ::_exit(127);
    });
    process->start();
    if (!process->waitForStarted(kStartTimeoutMs)) {
        if (failure)
            *failure = {StartErrno(program), process->errorString()};
        delete process;
        return std::nullopt;
    }
    connect(process, &QProcess::finished, process, &QObject::deleteLater);
    return process->processId();
}

QList<qint64> ProcessJob::running() const
{
    QList<qint64> pids;
    for (const QProcess *process : findChildren<QProcess *>(Qt::FindDirectChildrenOnly)) {
        if (process->state() == QProcess::Running)
            pids += process->processId();
    }
    return pids;
}

void ProcessJob::endRunning(int graceMs)
{
    for (QProcess *process : findChildren<QProcess *>(Qt::FindDirectChildrenOnly)) {
        // A helper that ends meanwhile is deleted, and its timer with it.
        if (process->state() == QProcess::Running)
            QTimer::singleShot(graceMs, process, [process] { KillGroup(*process); });
    }
}

void ProcessJob::endAll()
{
    const QList<QProcess *> processes = findChildren<QProcess *>(Qt::FindDirectChildrenOnly);
    for (const QProcess *process : processes)
        KillGroup(*process);
    for (QProcess *process : processes) {
        if (process->state() != QProcess::NotRunning)
            process->waitForFinished(kEndTimeoutMs);
    }
}

} // namespace platform
