#include "platform/system/processendwatch.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

namespace {

// Through syscall(2): the C library's wrapper is newer than some of the systems we run on.
int OpenPidfd(qint64 pid)
{
#ifdef SYS_pidfd_open
    return int(::syscall(SYS_pidfd_open, pid_t(pid), 0u));
#else
    errno = ENOSYS;
    return -1;
#endif
}

} // namespace

ProcessEndWatch::ProcessEndWatch(QObject *parent)
    : QObject(parent)
{}

ProcessEndWatch::~ProcessEndWatch()
{
    stop();
}

bool ProcessEndWatch::watch(qint64 pid, QString *error)
{
    stop();
    const int fd = pid > 0 ? OpenPidfd(pid) : -1;
    if (fd < 0) {
        const int code = pid > 0 ? errno : EINVAL;
        if (code == ESRCH) {
            // No such process: it has ended before the watch began.
            QMetaObject::invokeMethod(this, &ProcessEndWatch::ended, Qt::QueuedConnection);
            return true;
        }
        if (error)
            *error = QStringLiteral("pidfd_open: ") + QString::fromLocal8Bit(std::strerror(code));
        return false;
    }
    // pidfd_open gives a close-on-exec descriptor.
    m_fd = fd;
    m_notifier = new QSocketNotifier(qintptr(m_fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ProcessEndWatch::report);
    return true;
}

void ProcessEndWatch::report()
{
    // The descriptor stays readable: one report, then the watch is over.
    stop();
    Q_EMIT ended();
}

void ProcessEndWatch::stop()
{
    // Possibly from within the notifier's own signal: it goes once that has returned.
    if (m_notifier) {
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

} // namespace platform
