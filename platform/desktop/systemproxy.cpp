#include "platform/desktop/systemproxy.h"

#include "foundation/simplethread.h"
#include "foundation/writelog.h"

#include <QNetworkProxyFactory>
#include <QNetworkProxyQuery>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <array>
#include <atomic>
#include <exception>
#include <mutex>

#include <sys/eventfd.h>
#include <unistd.h>

namespace platform {

namespace {

// The variable libproxy reads for target's scheme: the first one that is set, even empty.
std::optional<QString> EnvironmentProxyText(const QUrl &target)
{
    static constexpr std::array kSecure{"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY"};
    const bool secure = target.scheme() == QLatin1String("https");
    for (std::size_t i = secure ? 0 : 2; i < kSecure.size(); ++i) {
        if (qEnvironmentVariableIsSet(kSecure[i]))
            return qEnvironmentVariable(kSecure[i]);
    }
    return std::nullopt;
}

// That variable where the system query cannot take its form.
std::optional<ProxyServer> EnvironmentProxyServer(const QUrl &target)
{
    const std::optional<QString> text = EnvironmentProxyText(target);
    if (!text)
        return std::nullopt;
    const QString value = text->trimmed();
    const qsizetype scheme = value.indexOf(QLatin1String("://"));
    if (scheme >= 0 && value.left(scheme).compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return std::nullopt; // libproxy read it: a proxy it names came through the query
    return ParseProxyServer(value);
}

} // namespace

std::optional<ProxyServer> ParseProxyServer(const QString &text)
{
    QString server = text.trimmed();
    if (const qsizetype scheme = server.indexOf(QLatin1String("://")); scheme >= 0)
        server = server.mid(scheme + 3);
    if (const qsizetype path = server.indexOf(u'/'); path >= 0)
        server.truncate(path);
    if (const qsizetype at = server.lastIndexOf(u'@'); at >= 0)
        server = server.mid(at + 1);

    QString name = server;
    QString portText;
    if (server.startsWith(u'[')) {
        const qsizetype close = server.indexOf(u']');
        if (close < 0)
            return std::nullopt;
        name = server.mid(1, close - 1);
        const QString rest = server.mid(close + 1);
        if (rest.startsWith(u':'))
            portText = rest.mid(1);
    } else if (server.count(u':') == 1) {
        const qsizetype colon = server.lastIndexOf(u':');
        name = server.left(colon);
        portText = server.mid(colon + 1);
    }
    // Several colons without brackets: a bare IPv6 address, no port.
    if (name.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int number = portText.toInt(&ok);
    return ProxyServer{name, ok ? number : 0};
}

std::optional<ProxyServer> SystemProxyServer(const QUrl &target)
{
    const QList<QNetworkProxy> proxies =
        QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(target));
    for (const QNetworkProxy &proxy : proxies) {
        if (proxy.type() == QNetworkProxy::NoProxy || proxy.type() == QNetworkProxy::DefaultProxy ||
            proxy.hostName().isEmpty())
            continue;
        return ProxyServer{proxy.hostName(), proxy.port() > 0 ? proxy.port() : 0};
    }
    return EnvironmentProxyServer(target);
}

// One query on its worker: the answer under the lock, then the event descriptor made readable
// for good, so that every look-up waiting on it sees it.
struct ProxyLookups::Flight
{
    explicit Flight(QUrl forTarget)
        : target(std::move(forTarget))
    {}
    ~Flight()
    {
        if (event >= 0)
            ::close(event);
    }
    Flight(const Flight &) = delete;
    Flight &operator=(const Flight &) = delete;

    void finish(std::optional<ProxyServer> server)
    {
        {
            std::lock_guard lock(mutex);
            answer = std::move(server);
        }
        done.store(true, std::memory_order_release);
        if (event >= 0)
            ::eventfd_write(event, 1);
    }

    std::optional<ProxyServer> result() const
    {
        std::lock_guard lock(mutex);
        return answer;
    }

    const QUrl target;
    const int event = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::atomic<bool> done{false};
    mutable std::mutex mutex;
    std::optional<ProxyServer> answer;
};

namespace {

// One look-up's wait, owned by its context: the first of the answer and the time-out ends it.
class Waiter : public QObject
{
public:
    Waiter(QObject *context, std::shared_ptr<ProxyLookups::Flight> flight,
           std::chrono::milliseconds timeout, ProxyLookups::Done done)
        : QObject(context)
        , m_flight(std::move(flight))
        , m_done(std::move(done))
    {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] { finish({std::nullopt, true}); });
        m_timer.start(timeout);
        if (m_flight->event >= 0) {
            m_notifier = std::make_unique<QSocketNotifier>(m_flight->event, QSocketNotifier::Read);
            connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] {
                finish({m_flight->result(), false});
            });
        } else {
            // Without a descriptor no worker was started: the flight is already over.
            QTimer::singleShot(0, this, [this] { finish({m_flight->result(), false}); });
        }
    }

private:
    void finish(const ProxyLookups::Answer &answer)
    {
        if (!m_done)
            return;
        m_timer.stop();
        if (m_notifier)
            m_notifier->setEnabled(false);
        const ProxyLookups::Done done = std::exchange(m_done, nullptr);
        deleteLater();
        try {
            done(answer);
        } catch (const std::exception &e) {
            GF_WriteLog(QStringLiteral("[ProxyLookups] EX ") + QString::fromUtf8(e.what()), true);
        } catch (...) {
            GF_WriteLog(QStringLiteral("[ProxyLookups] EX unknown exception"), true);
        }
    }

    std::shared_ptr<ProxyLookups::Flight> m_flight;
    ProxyLookups::Done m_done;
    QTimer m_timer;
    // After the flight: it goes first, while the descriptor it watches is still open.
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace

ProxyLookups::ProxyLookups(ProxyQuery query)
    : m_query(std::move(query))
{}

ProxyLookups::~ProxyLookups() = default;

void ProxyLookups::lookUp(QObject *context, const QUrl &target, std::chrono::milliseconds timeout,
                          Done done)
{
    if (!m_flight || m_flight->done.load(std::memory_order_acquire) || m_flight->target != target) {
        m_flight = std::make_shared<Flight>(target);
        if (m_flight->event >= 0) {
            try {
                // The worker owns all it uses; nothing joins it, and the end does not wait for it.
                TSimpleThread worker(
                    [flight = m_flight, query = m_query,
                     unjoined = std::make_shared<TUnjoinedWork>()](std::stop_token) {
                        std::optional<ProxyServer> server;
                        try {
                            server = query(flight->target);
                        } catch (...) {
                            // A query that fails names no proxy.
                        }
                        flight->finish(std::move(server));
                    });
                worker.Detach();
            } catch (...) {
                m_flight->finish(std::nullopt); // no thread to be had: no proxy
            }
        } else {
            m_flight->finish(std::nullopt);
        }
    }
    new Waiter(context, m_flight, timeout, std::move(done));
}

} // namespace platform
