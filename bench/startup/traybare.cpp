// The reference of the tray agent's start-up benchmark: a bare Qt widgets program that shows a
// tray icon with a tooltip, connects to the master pipe named by its -pid= switch and announces
// itself, and then idles. It does what the agent does to get there, and nothing of its own.
#include <QApplication>
#include <QLocalSocket>
#include <QPixmap>
#include <QSystemTrayIcon>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QPixmap picture(16, 16);
    picture.fill(Qt::darkCyan);
    QSystemTrayIcon icon{QIcon(picture)};
    icon.setToolTip(QStringLiteral("bare 1.0"));
    icon.show();
    QString pid;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QLatin1String("-pid=")))
            pid = arg.mid(5);
    }
    QLocalSocket pipe;
    pipe.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    pipe.connectToServer(QStringLiteral("clientremotepipeipworks") + pid);
    if (pipe.waitForConnected(2000)) {
        pipe.write(R"({"command":"WHOIAM","clienttype":"CLIPIPE"})"
                   "\r\n");
        pipe.flush();
    }
    return QApplication::exec();
}
