// A stranger flooding a local pipe, for the tests and benchmarks (never shipped): it connects to
// the pipe and hangs up at once, again and again, as fast as the server lets it (a blocking
// connect, so that it waits in the kernel for room in a full queue and takes it first).
//   connectflood <pipe name> <seconds> [user]
// With a user (needs root) it becomes that user first. It stops after the given seconds (at most
// 60), after kMaxConnections, when the pipe is gone, or on SIGTERM, and then prints
// "<n> connections" on standard output.
// Standard output gets "flooding" once the first connection went through.
#include "support/becomeuser.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr long long kMaxConnections = 100'000'000;
constexpr int kMaxSeconds = 60;

volatile std::sig_atomic_t g_stop = 0;

void stop(int)
{
    g_stop = 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: connectflood <pipe name> <seconds> [user]\n");
        return 2;
    }
    if (argc > 3 && !BecomeUser(argv[3])) {
        std::fprintf(stderr, "connectflood: cannot become %s\n", argv[3]);
        return 1;
    }
    // Without SA_RESTART: a connect waiting for room in a full queue ends with the signal.
    struct sigaction action = {};
    action.sa_handler = stop;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t nameLength = std::min(std::strlen(argv[1]), sizeof(address.sun_path) - 1);
    std::memcpy(address.sun_path + 1, argv[1], nameLength); // abstract: after a zero byte
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + nameLength);
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::seconds(std::clamp(std::atoi(argv[2]), 0, kMaxSeconds));
    long long made = 0;
    while (!g_stop && std::chrono::steady_clock::now() < end && made < kMaxConnections) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            break;
        const bool connected =
            ::connect(fd, reinterpret_cast<const sockaddr *>(&address), length) == 0;
        const int error = errno;
        ::close(fd);
        if (!connected && error != EINTR && error != EAGAIN)
            break; // no server (any more)
        if (connected && made++ == 0) {
            std::printf("flooding\n");
            std::fflush(stdout);
        }
    }
    std::printf("%lld connections\n", made);
    return 0;
}
