#include "support/xvfbdisplay.h"

#include "support/qtwait.h"

#include <QRegularExpression>
#include <QStandardPaths>

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

XvfbDisplay::~XvfbDisplay()
{
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
    }
}

bool XvfbDisplay::toolsAvailable()
{
    for (const char *tool : {"Xvfb", "xdotool", "xwininfo", "dbus-daemon"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            return false;
        }
    }
    return true;
}

bool XvfbDisplay::start(int width, int height)
{
    // Xvfb picks a free display and writes its number to the descriptor given with -displayfd.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        m_error = QStringLiteral("no pipe");
        return false;
    }
    const int writeEnd = fds[1];
    m_server.setChildProcessModifier([writeEnd] {
        ::dup2(writeEnd, 3); // dup2 clears close-on-exec on the copy
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("3"), QStringLiteral("-screen"),
                    QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(width).arg(height),
                    QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    ::close(writeEnd);
    if (!m_server.waitForStarted(5000)) {
        ::close(fds[0]);
        m_error = QStringLiteral("Xvfb does not start: ") + m_server.errorString();
        return false;
    }
    QByteArray number;
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    const bool ready = PumpUntil(
        [&] {
            char buffer[16];
            const ssize_t n = ::read(fds[0], buffer, sizeof(buffer));
            if (n > 0) {
                number.append(buffer, n);
            }
            return number.contains('\n') || m_server.state() == QProcess::NotRunning;
        },
        20000);
    ::close(fds[0]);
    if (!ready || !number.contains('\n')) {
        m_error = QStringLiteral("Xvfb did not report its display");
        return false;
    }
    m_display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    if (!m_bus.start()) {
        m_error = QStringLiteral("no private session bus: ") + m_bus.error();
        return false;
    }
    return true;
}

QList<std::pair<QString, QString>> XvfbDisplay::programEnvironment() const
{
    QString asan = qEnvironmentVariable("ASAN_OPTIONS");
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
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    tool.setProcessEnvironment(env);
    tool.start(program, arguments);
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
        const QRegularExpression re(QString::fromLatin1(name) + QStringLiteral(":\\s+(-?\\d+)"));
        const auto match = re.match(*info);
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    };
    return QRect(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
                 field("Height"));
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
    return run(QStringLiteral("xdotool"),
               {QStringLiteral("mousemove"), QString::number(x), QString::number(y),
                QStringLiteral("click"), QStringLiteral("1")})
        .has_value();
}
