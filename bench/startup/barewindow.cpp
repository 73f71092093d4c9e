// The start-up benchmark's reference: a bare Qt widgets program with one hidden window, started
// as the master starts a program (-pid=<master pid>). Once its event loop runs it connects to the
// master pipe with a plain AF_UNIX socket (so that it loads nothing beyond Qt Widgets) and
// announces itself with a WHOIAM line; then it waits until it is ended.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstddef>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Connects to the abstract socket name; Qt's local sockets use the name's own length, older
// ones the whole address, so both are tried.
int ConnectAbstract(const std::string &name)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.size() + 1 > sizeof(address.sun_path)) {
        return -1;
    }
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    for (const socklen_t length : {socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size()),
                                   socklen_t(sizeof(address))}) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), length) == 0) {
            return fd;
        }
        ::close(fd);
    }
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    std::string masterPid;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "-pid=", 5) == 0) {
            masterPid = argv[i] + 5;
        }
    }
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QWidget window;
    window.resize(300, 320);
    QTimer::singleShot(0, [&masterPid] {
        const int fd = ConnectAbstract("clientremotepipeipworks" + masterPid);
        const char line[] = "{\"command\":\"WHOIAM\",\"clienttype\":\"BARE\"}\r\n";
        if (fd < 0 || ::write(fd, line, sizeof(line) - 1) != ssize_t(sizeof(line) - 1)) {
            QCoreApplication::exit(1);
        }
    });
    return QApplication::exec();
}
