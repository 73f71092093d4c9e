/*
 * Starts a dbus-daemon child in session mode, reads its address and pid from standard output, and
 * opens a uniquely named QDBusConnection to it for the test. connection() looks that connection up
 * by name, so it is only connected after a successful start. The destructor closes the connection
 * and then stops the daemon.
 */
#include "support/privatebus.h"

#include "support/qtwait.h"

#include <QStandardPaths>

#include <atomic>
#include <csignal>
#include <sys/types.h>
#include <sys/prctl.h>

bool PrivateSessionBus::toolsAvailable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty();
}

bool PrivateSessionBus::start()
{
    m_daemon.setProgram(QStringLiteral("dbus-daemon"));
    // --nofork keeps the daemon as this QProcess's child. Both --print options write to standard
    // output; the parsing below takes the first line as the address and the second as the pid.
    m_daemon.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"),
                           QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1"),
                           QStringLiteral("--print-pid=1")});
    m_daemon.setProcessChannelMode(QProcess::SeparateChannels);
    // A test that is killed or crashes leaves no daemon behind.
    m_daemon.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_daemon.start();
    if (!m_daemon.waitForStarted(10000)) {
        m_error = QStringLiteral("dbus-daemon did not start: ") + m_daemon.errorString();
        return false;
    }
    QByteArray out;
    PumpUntil(
        [&] {
            // Short waits inside the pump gather the output in chunks until two lines have arrived
            // or the daemon stops running.
            m_daemon.waitForReadyRead(50);
            out += m_daemon.readAllStandardOutput();
            return out.count('\n') >= 2 || m_daemon.state() != QProcess::Running;
        },
        10000);
    m_address = QString::fromUtf8(out).section(u'\n', 0, 0).trimmed();
    // A missing or unreadable pid line gives 0, and the destructor then sends no signal by pid.
    m_pid = QString::fromUtf8(out).section(u'\n', 1, 1).trimmed().toLongLong();
    if (m_address.isEmpty()) {
        m_error = QStringLiteral("dbus-daemon gave no address: ") +
                  QString::fromUtf8(m_daemon.readAllStandardError());
        return false;
    }
    static std::atomic<int> counter{0};
    // Connection names are process-wide, so each bus gets a fresh one from the counter: the first
    // is test-bus-1.
    m_name = QStringLiteral("test-bus-%1").arg(++counter);
    if (!QDBusConnection::connectToBus(m_address, m_name).isConnected()) {
        m_error = QStringLiteral("cannot connect to ") + m_address;
        return false;
    }
    return true;
}

QDBusConnection PrivateSessionBus::connection() const
{
    return QDBusConnection(m_name);
}

PrivateSessionBus::~PrivateSessionBus()
{
    if (!m_name.isEmpty())
        QDBusConnection::disconnectFromBus(m_name);
    // The daemon by its own pid as well: a sanitizer build's way of starting children can leave
    // the process object without a hold on it.
    if (m_pid > 0)
        ::kill(pid_t(m_pid), SIGTERM);
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000)) {
            m_daemon.kill();
            m_daemon.waitForFinished(5000);
        }
    }
}
