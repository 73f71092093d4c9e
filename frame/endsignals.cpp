/*
 * Turns SIGTERM, SIGINT and SIGHUP into event-loop calls through a self-pipe. The handler writes
 * the signal number as one byte. A socket notifier on the read end calls readSignals on the
 * object's event loop, which drains the pipe and passes each byte to the callback. The pipe and
 * the handlers are process-wide and made once by install.
 */
#include "frame/endsignals.h"

#include "foundation/writelog.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace frame {

namespace {

constexpr std::array kEndSignals{SIGTERM, SIGINT, SIGHUP};

// The pipe from the handler to the event loop; made once and kept for the process's life, as a
// handler may run until the process ends.
int g_pipe[2] = {-1, -1};

extern "C" void OnEndSignal(int signal)
{
    const int saved = errno; // the interrupted code may be looking at it
    // The signal numbers handled here all fit in one byte, so the number passes through the pipe
    // unchanged.
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

bool InstallOnce()
{
    // Both ends are non-blocking: a full pipe drops the byte instead of blocking the handler, and
    // the read loop below ends as soon as the pipe is empty.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        GF_WriteLog(QStringLiteral("[UN_Startup.EndSignals] no pipe for the signals: ") +
                        QString::fromLocal8Bit(std::strerror(errno)),
                    true);
        return false;
    }
    struct sigaction action
    {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by the handler resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signal : kEndSignals) {
        struct sigaction old
        {};
        if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
    return true;
}

} // namespace

EndSignals::EndSignals(Handler onSignal, QObject *parent)
    : QObject(parent)
    , m_onSignal(std::move(onSignal))
{
    if (!install())
        return;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { readSignals(); });
}

EndSignals::~EndSignals() = default;

bool EndSignals::install()
{
    // A function-local static: the first call makes the pipe and the handlers, and later calls
    // return that first result.
    static const bool installed = InstallOnce();
    return installed;
}

QString EndSignals::name(int signal)
{
    switch (signal) {
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    default:
        return QStringLiteral("signal %1").arg(signal);
    }
}

void EndSignals::readSignals()
{
    unsigned char bytes[16];
    ssize_t n = 0;
    while ((n = ::read(g_pipe[0], bytes, sizeof(bytes))) > 0) {
        for (ssize_t i = 0; i < n; ++i) {
            if (m_onSignal)
                m_onSignal(bytes[i]);
        }
    }
}

} // namespace frame
