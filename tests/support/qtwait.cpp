/*
 * Test helpers: a QCoreApplication made only when none exists, an event pump bounded by a
 * deadline, and a count of socket bytes the peer has not read yet.
 */
#include "support/qtwait.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <linux/sockios.h>
#include <sys/ioctl.h>

ScopedCoreApp::ScopedCoreApp()
{
    // When an application already exists, m_app stays empty and the existing one is used.
    if (!QCoreApplication::instance())
        m_app = std::make_unique<QCoreApplication>(m_argc, m_argv);
}

ScopedCoreApp::~ScopedCoreApp() = default;

bool PumpUntil(const std::function<bool()> &done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Wakes the wait below now and then, for conditions no event announces (a file, a process).
    QTimer tick;
    // Its 5 ms timeouts end the blocking wait below, so done() is checked at least that often.
    tick.start(5);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // Also runs pending deleteLater() deletions, so objects freed that way go while pumping.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

qint64 UnreadByPeer(qintptr socketDescriptor)
{
    int queued = 0;
    // SIOCOUTQ gives the bytes still in the socket's send queue.
    if (::ioctl(int(socketDescriptor), SIOCOUTQ, &queued) != 0)
        return -1;
    return queued;
}
