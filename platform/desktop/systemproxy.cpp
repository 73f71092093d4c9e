#include "platform/desktop/systemproxy.h"

#include <QNetworkProxyFactory>
#include <QNetworkProxyQuery>

namespace platform {

std::optional<QString> SystemProxyServer(const QUrl &target)
{
    const QList<QNetworkProxy> proxies =
        QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(target));
    for (const QNetworkProxy &proxy : proxies) {
        if (proxy.type() == QNetworkProxy::NoProxy || proxy.type() == QNetworkProxy::DefaultProxy ||
            proxy.hostName().isEmpty())
            continue;
        QString host = proxy.hostName();
        if (host.contains(u':'))
            host = u'[' + host + u']';
        return proxy.port() > 0 ? host + u':' + QString::number(proxy.port()) : host;
    }
    return std::nullopt;
}

} // namespace platform
