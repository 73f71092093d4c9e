/*
 * Checks platform::ProbeBus, which takes a D-Bus address list and a timeout in milliseconds and
 * reports Answers, NoAnswer or Unchecked with a detail text. Each case builds its servers inside a
 * Servers holder, which keeps them alive through the probe. The servers are a private dbus-daemon,
 * a silent listener on a path or abstract name, and ScriptedBus. ScriptedBus is a Unix-socket
 * server on its own thread that takes one connection and then answers in one scripted way. The
 * probe must reach the expected result, with the expected fragment in its detail, in under 10 s.
 */
#include "platform/desktop/busprobe.h"
#include "platform/ipc/unixsocket.h"
#include "support/privatebus.h"
#include "support/silentbus.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using Result = platform::BusProbe::Result;

// A bus server that takes one connection and then does one thing wrong (or right).
class ScriptedBus
{
public:
    enum class Script
    {
        HangUp,               // closes the connection at once
        AuthenticateThenMute, // accepts the authentication, then never answers Hello
        RejectExternal,       // refuses the authentication by uid
    };

    explicit ScriptedBus(Script script)
    {
        const QByteArray path = QFile::encodeName(QDir(m_dir.path()).filePath("bus"));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // address was zero-initialised, so copying only the path's bytes leaves sun_path
        // terminated.
        std::copy(path.begin(), path.end(), address.sun_path);
        m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // On failure, m_address stays empty, which the probe test's ASSERT catches.
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0 ||
            ::listen(m_listener, 4) != 0)
            return;
        m_address = "unix:path=" + path;
        // The thread starts last, after the listener is bound and the address is set.
        m_thread = std::jthread([this, script](std::stop_token stop) { serve(script, stop); });
    }
    ~ScriptedBus()
    {
        m_thread = {}; // joined here, before the listener goes
        ::close(m_listener);
    }

    QByteArray address() const { return m_address; }

private:
    // Waits for fd to be readable; false once stop is asked for.
    static bool readable(int fd, const std::stop_token &stop)
    {
        while (!stop.stop_requested()) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0)
                return true;
        }
        return false;
    }

    void serve(Script script, const std::stop_token &stop)
    {
        // Accepts exactly one connection. A stop before anyone connects just ends the thread.
        if (!readable(m_listener, stop))
            return;
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            return;
        if (script != Script::HangUp) {
            QByteArray got;
            char buffer[256];
            // Reads until the first CRLF-ended line, a stop, or a peer close or error.
            while (!got.contains("\r\n") && readable(fd, stop)) {
                const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
                if (n <= 0)
                    break;
                got.append(buffer, n);
            }
            // RejectExternal sends a REJECTED line; the other scripts send OK with a 32-digit hex
            // guid and then stay silent.
            const QByteArray answer = script == Script::RejectExternal
                                          ? "REJECTED EXTERNAL DBUS_COOKIE_SHA1\r\n"
                                          : "OK 0123456789abcdef0123456789abcdef\r\n";
            // MSG_NOSIGNAL keeps a probe that has already gone from raising SIGPIPE in the test
            // process.
            [[maybe_unused]] const ssize_t sent =
                ::send(fd, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL);
            // Holds the connection, reading nothing more, until the test ends.
            while (!stop.stop_requested())
                ::poll(nullptr, 0, 20);
        }
        ::close(fd);
    }

    QTemporaryDir m_dir;
    QByteArray m_address;
    int m_listener = -1;
    std::jthread m_thread;
};

// What a case sets up; each case's address function makes what it needs.
struct Servers
{
    std::unique_ptr<PrivateSessionBus> bus;
    std::unique_ptr<SilentBus> silent;
    std::unique_ptr<ScriptedBus> scripted;
    platform::SocketFd abstract;
    QTemporaryDir dir;

    QByteArray realBus()
    {
        bus = std::make_unique<PrivateSessionBus>();
        // An empty address on failure makes the test's ASSERT_FALSE fail.
        return bus->start() ? bus->address().toUtf8() : QByteArray();
    }
    QByteArray silentAt(const QString &path)
    {
        silent = std::make_unique<SilentBus>(path);
        return silent->isListening() ? silent->address() : QByteArray();
    }
    QByteArray scriptedBus(ScriptedBus::Script script)
    {
        scripted = std::make_unique<ScriptedBus>(script);
        return scripted->address();
    }
};

struct ProbeCase
{
    const char *name;
    bool needsDaemon;
    // A captureless lambda converts to this pointer, so each case can keep its setup inline.
    QByteArray (*address)(Servers &);
    Result result;
    const char *detail; // a part of the reason given
    // gtest prints the case's name instead of its raw bytes.
    friend void PrintTo(const ProbeCase &c, std::ostream *os) { *os << c.name; }
};

class ProbeBus : public ::testing::TestWithParam<ProbeCase>
{};

TEST_P(ProbeBus, TellsABusThatAnswersFromOneThatDoesNot)
{
    const ProbeCase &c = GetParam();
    if (c.needsDaemon && !PrivateSessionBus::toolsAvailable())
        GTEST_SKIP() << "dbus-daemon is not installed";
    Servers servers;
    const QByteArray address = c.address(servers);
    ASSERT_FALSE(address.isEmpty());
    QElapsedTimer clock;
    clock.start();
    // The timeout is 300 ms per step of the probe.
    const platform::BusProbe probe = platform::ProbeBus(address, 300);
    EXPECT_EQ(probe.result, c.result) << probe.detail.toStdString();
    EXPECT_TRUE(probe.detail.contains(QString::fromUtf8(c.detail))) << probe.detail.toStdString();
    // Bounded: well under the minutes a D-Bus library waits for a bus that does not answer.
    EXPECT_LT(clock.elapsed(), 10000);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, ProbeBus,
    ::testing::Values(
        ProbeCase{"RealBus", true, [](Servers &s) { return s.realBus(); }, Result::Answers, ""},
        ProbeCase{"FirstEntryUnreachable", true,
                  [](Servers &s) { return "unix:path=/nonexistent/corvane/bus;" + s.realBus(); },
                  Result::Answers, ""},
        ProbeCase{"SilentPath", false,
                  [](Servers &s) { return s.silentAt(QDir(s.dir.path()).filePath("bus")); },
                  Result::NoAnswer, "no answer in time"},
        ProbeCase{"PercentEscapedPath", false,
                  [](Servers &s) {
                      s.silentAt(QDir(s.dir.path()).filePath("a bus"));
                      // The space in "a bus" becomes %20 while / stays literal, so the probe must
                      // decode the escape to find the socket.
                      return "unix:path=" +
                             QFile::encodeName(s.silent->path()).toPercentEncoding("/");
                  },
                  Result::NoAnswer, "no answer in time"},
        ProbeCase{"SilentAbstract", false,
                  [](Servers &s) {
                      // The process id keeps concurrent runs from colliding on the abstract name.
                      const QString name = QStringLiteral("/tmp/corvane-silent-bus-%1")
                                               .arg(QCoreApplication::applicationPid());
                      s.abstract = platform::ListenAbstract(name, nullptr);
                      return s.abstract.isValid() ? "unix:abstract=" + name.toUtf8() : QByteArray();
                  },
                  Result::NoAnswer, "no answer in time"},
        ProbeCase{
            "AuthenticatesThenMute", false,
            [](Servers &s) { return s.scriptedBus(ScriptedBus::Script::AuthenticateThenMute); },
            Result::NoAnswer, "Hello: no answer in time"},
        ProbeCase{"HangsUp", false,
                  [](Servers &s) { return s.scriptedBus(ScriptedBus::Script::HangUp); },
                  Result::NoAnswer, ""}, // reset or closed, as the timing has it
        ProbeCase{"RejectsUidAuthentication", false,
                  [](Servers &s) { return s.scriptedBus(ScriptedBus::Script::RejectExternal); },
                  Result::Answers, ""},
        ProbeCase{"NoSocket", false,
                  [](Servers &s) {
                      return "unix:path=" + QFile::encodeName(QDir(s.dir.path()).filePath("none"));
                  },
                  Result::NoAnswer, "No such file"},
        ProbeCase{"OtherTransport", false,
                  [](Servers &) { return QByteArray("tcp:host=localhost,port=1"); },
                  Result::Unchecked, ""},
        ProbeCase{"ListenOnlyEntry", false,
                  [](Servers &) { return QByteArray("unix:tmpdir=/tmp"); }, Result::Unchecked, ""}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
