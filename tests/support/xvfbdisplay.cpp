/*
 * Runs Xvfb as a child process and learns its display number through a pipe. launchServer() gives
 * the child the pipe's write end as descriptor 3 and passes -displayfd 3. waitUntilReady() then
 * polls the read end until a full line has arrived, starting the server again when it ends first,
 * up to kLaunches starts under one shared deadline. Only once a display number is known is the
 * private session bus started. The query helpers run xdotool or xwininfo as short-lived processes
 * with DISPLAY set and parse their standard output. The server's standard error goes to a log in a
 * temporary folder, from which serverMessages() builds error texts.
 */
#include "support/xvfbdisplay.h"

#include "support/qtwait.h"

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// The whole wait for a server's display number, over every start: generous, since a busy
// machine starts servers slowly, but bounded.
constexpr int kReportTimeoutMs = 30000;
// A server that ends before it has a display is started again this often in all.
constexpr int kLaunches = 3;

} // namespace

XvfbDisplay::~XvfbDisplay()
{
    stopServer();
}

void XvfbDisplay::stopServer()
{
    // The pipe is closed whether or not a server runs. A server that is not running is left alone,
    // so both the destructor and every relaunch can call this.
    if (m_reportFd >= 0) {
        ::close(m_reportFd);
        m_reportFd = -1;
    }
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        // Terminate first, then kill if the server has not ended after 5 s; each wait is bounded
        // at 5 s.
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
    }
}

bool XvfbDisplay::toolsAvailable()
{
    // Returns false at the first tool not found on PATH.
    for (const char *tool : {"Xvfb", "xdotool", "xwininfo", "dbus-daemon"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            return false;
        }
    }
    return true;
}

bool XvfbDisplay::start(int width, int height)
{
    // Short-circuits: when launch() fails, waitUntilReady() is never called, and error() already
    // holds the reason.
    return launch(width, height) && waitUntilReady();
}

bool XvfbDisplay::launch(int width, int height)
{
    // The depth is fixed at 24 bits, so 1280 by 800 gives "1280x800x24".
    m_screen = QStringLiteral("%1x%2x24").arg(width).arg(height);
    m_launches = 0;
    // The counter and the deadline are set once here, so every relaunch inside waitUntilReady()
    // shares the same three starts and the same 30 s.
    m_deadline = QDeadlineTimer(kReportTimeoutMs);
    if (!m_folder.isValid()) {
        m_error = QStringLiteral("no folder for the server's messages");
        return false;
    }
    return launchServer();
}

bool XvfbDisplay::launchServer()
{
    // The previous server and its pipe go first, so each start reads a fresh pipe into an empty
    // m_report.
    stopServer();
    ++m_launches;
    m_report.clear();
    // Xvfb picks a free display itself (the first whose socket it can bind, so servers starting
    // at once never share one) and writes its number to the descriptor given with -displayfd.
    int fds[2];
    // Both ends are close-on-exec, so neither leaks into other children; the child's copy on
    // descriptor 3 is made inheritable in the modifier below.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        m_error = QStringLiteral("no pipe");
        return false;
    }
    m_reportFd = fds[0];
    const int writeEnd = fds[1];
    // Runs in the child between fork and exec. The death signal makes the server die with SIGKILL
    // when its parent dies, so a crashed test leaves no server behind.
    m_server.setChildProcessModifier([writeEnd] {
        if (writeEnd == 3)
            ::fcntl(3, F_SETFD, 0); // dup2 onto itself would keep close-on-exec
        else
            ::dup2(writeEnd, 3); // dup2 clears close-on-exec on the copy
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
    m_server.setStandardOutputFile(QProcess::nullDevice());
    // Append mode keeps the messages of every start in one log, so serverMessages() reports all
    // the attempts.
    m_server.setStandardErrorFile(m_folder.filePath(QStringLiteral("xvfb.log")),
                                  QIODevice::Append);
    // No GLX: nothing here draws with OpenGL, and loading its renderer (llvmpipe, about 160 MB of
    // libraries) was most of a server's start: eight at once on two busy cores took 1.5 s each
    // with it, 0.5 s without.
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("3"), QStringLiteral("-screen"),
                    QStringLiteral("0"), m_screen, QStringLiteral("-nolisten"),
                    QStringLiteral("tcp"), QStringLiteral("-extension"), QStringLiteral("GLX")});
    ::close(writeEnd);
    // The parent's copy of the write end is closed before this check, so only the server holds it.
    if (!m_server.waitForStarted(5000)) {
        m_error = QStringLiteral("Xvfb does not start: ") + m_server.errorString();
        return false;
    }
    ::fcntl(m_reportFd, F_SETFL, O_NONBLOCK);
    return true;
}

std::optional<QByteArray> XvfbDisplay::readReport()
{
    // Non-blocking reads drain whatever the pipe holds into m_report, which lasts across calls. A
    // number split over two reads, "1" and then "7\n", gives "17" on the second call. A read that
    // would block, or end of file, ends the loop.
    char buffer[16];
    ssize_t n = 0;
    while ((n = ::read(m_reportFd, buffer, sizeof(buffer))) > 0)
        m_report.append(buffer, n);
    if (!m_report.endsWith('\n'))
        return std::nullopt;
    return m_report.trimmed();
}

bool XvfbDisplay::waitUntilReady()
{
    // A negative descriptor means launch() or a relaunch failed, or the display is already known.
    if (m_reportFd < 0)
        return false; // launch() failed and said why
    for (;;) {
        std::optional<QByteArray> number;
        // Each wait gets what is left of the shared deadline, clamped at 0 once it has passed. It
        // stops early on a complete number or on the server ending.
        PumpUntil(
            [&] {
                number = readReport();
                return number || m_server.state() == QProcess::NotRunning;
            },
            int(std::max<qint64>(0, m_deadline.remainingTime())));
        if (!number)
            number = readReport(); // written just before it ended
        if (number) {
            m_display = QLatin1Char(':') + QString::fromLatin1(*number);
            break;
        }
        // Still running but without a number: the wait ended on the deadline, so the server is
        // stopped before the error is returned.
        if (m_server.state() != QProcess::NotRunning) {
            m_error = QStringLiteral("Xvfb did not report its display within %1 s; its messages:\n")
                          .arg(kReportTimeoutMs / 1000) +
                      serverMessages();
            stopServer();
            return false;
        }
        // The server ended without a number. Give up after the third start or once the deadline
        // has passed; otherwise start again and go round the loop.
        if (m_launches >= kLaunches || m_deadline.hasExpired()) {
            m_error = QStringLiteral("Xvfb ended without a display (exit code %1), started %2 "
                                     "times; its messages:\n")
                          .arg(m_server.exitCode())
                          .arg(m_launches) +
                      serverMessages();
            return false;
        }
        if (!launchServer())
            return false;
    }
    ::close(m_reportFd);
    // The pipe has served its purpose once the number is read.
    m_reportFd = -1;
    if (!m_bus.start()) {
        m_error = QStringLiteral("no private session bus: ") + m_bus.error();
        return false;
    }
    return true;
}

QString XvfbDisplay::serverMessages() const
{
    QFile log(m_folder.filePath(QStringLiteral("xvfb.log")));
    if (!log.open(QIODevice::ReadOnly))
        return QString();
    QStringList kept;
    // Blank lines are dropped too, so the error text holds only the server's own complaints.
    for (const QByteArray &line : log.readAll().split('\n')) {
        // Each display that another server holds is met with these two lines.
        if (!line.contains("SocketCreateListener() failed") &&
            !line.contains("server already running") && !line.trimmed().isEmpty())
            kept << QString::fromLocal8Bit(line);
    }
    return kept.join(QLatin1Char('\n'));
}

QList<std::pair<QString, QString>> XvfbDisplay::programEnvironment() const
{
    QString asan = qEnvironmentVariable("ASAN_OPTIONS");
    // Appends to any inherited value with ':' between: "detect_leaks=0" becomes
    // "detect_leaks=0:strict_string_checks=0"; an unset variable gives the option alone.
    asan += (asan.isEmpty() ? QString() : QStringLiteral(":")) +
            QStringLiteral("strict_string_checks=0");
    return {{QStringLiteral("DISPLAY"), m_display},
            {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")},
            {QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus.address()},
            {QStringLiteral("ASAN_OPTIONS"), asan}};
}

std::optional<QString> XvfbDisplay::run(const QString &program, const QStringList &arguments)
{
    QProcess tool;
    // The whole inherited environment is kept with DISPLAY replaced, so the tool talks only to
    // this server.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    tool.setProcessEnvironment(env);
    tool.start(program, arguments);
    // A timeout of 10 s, a crash or a nonzero exit code all give nullopt.
    if (!tool.waitForFinished(10000) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0) {
        return std::nullopt;
    }
    return QString::fromUtf8(tool.readAllStandardOutput());
}

bool XvfbDisplay::hasVisibleWindow(const QString &windowClass)
{
    const auto found =
        run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--class"), windowClass});
    // Output that is empty or only whitespace counts as no window.
    return found && !found->trimmed().isEmpty();
}

std::optional<QString> XvfbDisplay::waitForVisibleWindow(const QString &windowClass, int timeoutMs)
{
    std::optional<QString> id;
    PumpUntil(
        [&] {
            const auto found = run(QStringLiteral("xdotool"),
                                   {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                    QStringLiteral("--class"), windowClass});
            if (found && !found->trimmed().isEmpty()) {
                // Ids come one per line; only the first is kept, and the wait ends as soon as
                // there is one.
                id = found->trimmed().split(QLatin1Char('\n')).first();
            }
            return id.has_value();
        },
        timeoutMs);
    return id;
}

std::optional<QRect> XvfbDisplay::geometry(const QString &windowId)
{
    const auto info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), windowId});
    if (!info) {
        return std::nullopt;
    }
    const auto field = [&](const char *name) {
        // Each field is the first integer after "name:" and whitespace, so "Width: 640" gives 640;
        // a missing field gives -1.
        const QRegularExpression re(QString::fromLatin1(name) + QStringLiteral(":\\s+(-?\\d+)"));
        const auto match = re.match(*info);
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    };
    return QRect(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
                 field("Height"));
}

std::optional<QSize> XvfbDisplay::screenSize()
{
    const auto size = run(QStringLiteral("xdotool"), {QStringLiteral("getdisplaygeometry")});
    if (!size) {
        return std::nullopt;
    }
    // The tool prints width and height separated by one space, as in "1280 800"; any other count
    // of parts gives nullopt.
    const QStringList parts = size->trimmed().split(QLatin1Char(' '));
    if (parts.size() != 2) {
        return std::nullopt;
    }
    return QSize(parts[0].toInt(), parts[1].toInt());
}

std::optional<QString> XvfbDisplay::focusedWindow()
{
    const auto focused = run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
    if (!focused) {
        return std::nullopt;
    }
    return focused->trimmed();
}

bool XvfbDisplay::click(int x, int y)
{
    // Moves and then clicks button 1 in one xdotool run; true when the tool exited 0.
    return run(QStringLiteral("xdotool"),
               {QStringLiteral("mousemove"), QString::number(x), QString::number(y),
                QStringLiteral("click"), QStringLiteral("1")})
        .has_value();
}
