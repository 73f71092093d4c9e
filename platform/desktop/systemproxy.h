#pragma once
// The proxy the user's settings name for a web address: Qt's system proxy query (libproxy:
// desktop settings, PAC, the environment variables), and beside it the environment's own forms
// that the query cannot take. Only host and port come out, never a user name or password.
//
// The query may wait for good (a PAC server that never answers, a slow WPAD or DNS look-up), so
// the main thread asks through ProxyLookups: the query runs on a thread of its own that
// nothing joins, and the answer comes on the main thread's loop within the time given. A query
// left running holds the toolkit's own proxy thread, whose clean-up at exit would wait for it:
// the worker is unjoined work (foundation/simplethread.h), so the orderly end does not wait.

#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QObject;

namespace platform {

struct ProxyServer
{
    QString host; // an IPv6 address without brackets
    int port = 0; // 0: the setting names no port
    friend bool operator==(const ProxyServer &, const ProxyServer &) = default;
};

// A proxy text as settings and the environment give it: "host", "host:port",
// "scheme://user:password@host:port/path", an IPv6 address in brackets (or bare, without a
// port). The scheme, the credentials and the path are dropped; host and port part at the last
// ":" outside brackets; no port, an empty one or one that is not a number gives 0. Nothing for
// an empty host.
std::optional<ProxyServer> ParseProxyServer(const QString &text);

// The proxy for target, nothing when connections go direct. Where the system query names none,
// the variable it reads for target's scheme (https_proxy, else HTTPS_PROXY, else http_proxy,
// else HTTP_PROXY; for http only the last two) is taken when it holds a form the query cannot:
// one without a scheme (libproxy refuses it) or an "https://" proxy (Qt passes it over). Any
// thread; may take long.
std::optional<ProxyServer> SystemProxyServer(const QUrl &target);

using ProxyQuery = std::function<std::optional<ProxyServer>(const QUrl &target)>;

// Asks query (SystemProxyServer unless a test gives its own) without blocking the main thread.
// A look-up made while the last query still runs for the same target waits for that one rather
// than starting another behind it. Main thread.
class ProxyLookups
{
public:
    struct Answer
    {
        std::optional<ProxyServer> server;
        bool timedOut = false; // no answer within the time given: server is empty
    };
    using Done = std::function<void(const Answer &)>;

    explicit ProxyLookups(ProxyQuery query = SystemProxyServer);
    ~ProxyLookups();
    ProxyLookups(const ProxyLookups &) = delete;
    ProxyLookups &operator=(const ProxyLookups &) = delete;

    // done runs once, later, on this thread's loop: with the answer, or at the latest timeout
    // after the call with none; never once context is destroyed. A worker that cannot be
    // started answers no server.
    void lookUp(QObject *context, const QUrl &target, std::chrono::milliseconds timeout, Done done);

    struct Flight;

private:
    ProxyQuery m_query;
    std::shared_ptr<Flight> m_flight; // the last query started
};

} // namespace platform
