#include "platform/desktop/sessionbus.h"
#include "support/privatebus.h"
#include "support/qtwait.h"
#include "support/scopedenv.h"
#include "support/silentbus.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

enum class RuntimeBus
{
    NoFolder,
    None,
    Socket,
    PlainFile
};

struct BusCase
{
    const char *name;
    std::optional<QByteArray> address;
    RuntimeBus runtime;
    bool hasBus;
    friend void PrintTo(const BusCase &c, std::ostream *os) { *os << c.name; }
};

// A runtime folder as the case has it, set as XDG_RUNTIME_DIR for the test's life.
class RuntimeFolder
{
public:
    explicit RuntimeFolder(RuntimeBus kind)
        : m_env("XDG_RUNTIME_DIR", kind == RuntimeBus::NoFolder
                                       ? std::nullopt
                                       : std::optional<QByteArray>(m_dir.path().toUtf8()))
    {
        const QByteArray bus = QDir(m_dir.path()).filePath(QStringLiteral("bus")).toUtf8();
        if (kind == RuntimeBus::PlainFile) {
            QFile file(QString::fromUtf8(bus));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        } else if (kind == RuntimeBus::Socket) {
            m_socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            EXPECT_LT(size_t(bus.size()), sizeof(address.sun_path)); // a temporary folder's path
            std::copy_n(bus.begin(), std::min(size_t(bus.size()), sizeof(address.sun_path) - 1),
                        address.sun_path);
            EXPECT_EQ(::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
        }
    }
    ~RuntimeFolder()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }

private:
    QTemporaryDir m_dir;
    ScopedEnv m_env;
    int m_socket = -1;
};

class SessionBus : public ::testing::TestWithParam<BusCase>
{};

TEST_P(SessionBus, IsThereOnlyWhenNamedOrItsSocketExists)
{
    const BusCase &c = GetParam();
    ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", c.address);
    RuntimeFolder runtime(c.runtime);
    EXPECT_EQ(platform::HasSessionBus(), c.hasBus);
}

// Without a bus the address becomes one that nothing connects to or launches. None of these
// buses answers (no server takes the connection): they are kept off too, with the reason.
TEST_P(SessionBus, AnAbsentBusIsKeptOff)
{
    const BusCase &c = GetParam();
    ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", c.address);
    RuntimeFolder runtime(c.runtime);
    const QString why = platform::KeepOffAbsentSessionBus();
    EXPECT_EQ(why.isEmpty(), !c.hasBus) << why.toStdString();
    EXPECT_FALSE(platform::HasSessionBus());
    EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), QByteArray("disabled:"));
}

// A bus that answers is left as it is.
TEST(SessionBusThatAnswers, IsKeptOn)
{
    if (!PrivateSessionBus::toolsAvailable())
        GTEST_SKIP() << "dbus-daemon is not installed";
    ScopedCoreApp app;
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.start()) << bus.error().toStdString();
    ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    EXPECT_EQ(platform::KeepOffAbsentSessionBus(), QString());
    EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), bus.address().toUtf8());
}

// A bus whose server takes the connection and never answers is kept off within the bound,
// whether it is named or is the user's bus socket.
TEST(SessionBusThatDoesNotAnswer, IsKeptOffInTime)
{
    for (const bool named : {true, false}) {
        QTemporaryDir runtime;
        const SilentBus silent(QDir(runtime.path()).filePath(QStringLiteral("bus")));
        ASSERT_TRUE(silent.isListening());
        ScopedEnv runtimeDir("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        ScopedEnv address("DBUS_SESSION_BUS_ADDRESS",
                          named ? std::optional<QByteArray>(silent.address()) : std::nullopt);
        QElapsedTimer clock;
        clock.start();
        const QString why = platform::KeepOffAbsentSessionBus(300);
        EXPECT_TRUE(why.contains(QStringLiteral("no answer in time"))) << why.toStdString();
        EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), QByteArray("disabled:"));
        EXPECT_LT(clock.elapsed(), 10000); // generous: the bound is 300 ms
    }
}

INSTANTIATE_TEST_SUITE_P(
    Environments, SessionBus,
    ::testing::Values(BusCase{"AddressGiven", QByteArray("unix:path=/nonexistent/corvane/bus"),
                              RuntimeBus::None, true},
                      BusCase{"AddressDisabled", QByteArray("disabled:"), RuntimeBus::Socket,
                              false},
                      BusCase{"EmptyAddressUserSocket", QByteArray(), RuntimeBus::Socket, true},
                      BusCase{"UserSocket", std::nullopt, RuntimeBus::Socket, true},
                      BusCase{"BusIsNoSocket", std::nullopt, RuntimeBus::PlainFile, false},
                      BusCase{"RuntimeFolderWithoutBus", std::nullopt, RuntimeBus::None, false},
                      BusCase{"Nothing", std::nullopt, RuntimeBus::NoFolder, false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
